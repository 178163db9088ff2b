#pragma once
// The launch's stage profile: the first time each stage on the way to the first picture is reached,
// counted from the process's start. Marks are cheap and may come from any thread; once the first frame is
// painted the whole profile goes once, as one line, to the sink the application gives (its log).
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace basic_lib {

enum class LaunchStage : int {
  kConfiguration,  // the settings and the language read (before the entry point)
  kEntry,          // the program's entry point
  kPlatform,       // COM, GDI+ and the imaging factory ready
  kWindowCreated,  // the main window made
  kFirstPaint,     // the main window's first WM_PAINT
  kDecodeStart,    // the first picture's fitted decode begins
  kDecodeEnd,      // ... and ends
  kFirstFrame,     // the fitted picture painted into the view
  kCount,
};

// Microseconds from the process's start to each stage; nothing for a stage not reached.
using LaunchTimes = std::array<std::optional<std::int64_t>, static_cast<size_t>(LaunchStage::kCount)>;

// Records the stage's time the first time it is reached; later marks of it change nothing.
void MarkLaunchStage(LaunchStage stage);
// Where the profile goes when the first frame is painted; set before the window opens.
void SetLaunchProfileSink(std::function<void(const std::wstring&)> sink);
[[nodiscard]] LaunchTimes CurrentLaunchTimes();

// "launch profile, ms from the process start: configuration 31.2, entry 31.9, ..." in stage order, the
// stages not reached left out.
[[nodiscard]] std::wstring FormatLaunchProfile(const LaunchTimes& times);

}  // namespace basic_lib
