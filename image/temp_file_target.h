#pragma once
// One write of a picture file: the bytes go to a new temporary file beside the target, are flushed to
// the disk, and only then replace the target in one step, so the target is never seen half-written and
// a failed write leaves it as it was. A temporary file that was not committed is removed.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "basic_lib/scoped_handle.h"

namespace image {

// "<folder of target>tmp<tick><random><extension of target>": a name beside the target that keeps its
// extension, so tools that look at names see the same kind of file.
[[nodiscard]] std::wstring TempFileNameFor(std::wstring_view target, unsigned tick, unsigned random);

class CTempFileTarget {
 public:
  // Creates the temporary file; when it cannot be made (no folder, no rights) every later step fails.
  explicit CTempFileTarget(std::wstring target);
  CTempFileTarget(const CTempFileTarget&) = delete;
  CTempFileTarget& operator=(const CTempFileTarget&) = delete;
  ~CTempFileTarget();

  [[nodiscard]] const std::wstring& target() const { return target_; }
  [[nodiscard]] const std::wstring& written_path() const { return temp_; }
  // Appends bytes to the temporary file.
  [[nodiscard]] bool Write(std::span<const std::uint8_t> bytes);
  // Flushes the temporary file and puts it in the target's place. An existing target is replaced even
  // when read-only, hidden or system, and ends with normal attributes; on failure it keeps its bytes and
  // attributes and the temporary file is removed.
  [[nodiscard]] bool Commit();

 private:
  std::wstring target_;
  std::wstring temp_;
  basic_lib::ScopedFileHandle file_;
  bool failed_ = false;
  bool committed_ = false;
};

}  // namespace image
