/*
 * Copies a seed and applies one to four random edits to it: bit flips, boundary values written as
 * bytes or as 16- and 32-bit fields in either byte order, random bytes inserted, bytes removed, a
 * block repeated, or truncation. All randomness comes from the one rng_, so a given seed value
 * yields the same sequence of mutations.
 */
#include "tests/fuzz/mutator.h"

#include <algorithm>
#include <iterator>

namespace fuzz {
namespace {

// Values at the edges of what lengths, counts, offsets and sizes may hold.
constexpr std::uint32_t kBoundaries[] = {0,          1,          2,          0x7F,       0x80,      0xFF,
                                         0x100,      0x7FFF,     0x8000,     0xFFFF,     0x10000,   0x7FFFFFFF,
                                         0x80000000, 0xFFFFFFFE, 0xFFFFFFFF, 64250,      0x40000000};

}  // namespace

std::vector<std::uint8_t> Mutator::Mutate(const std::vector<std::uint8_t>& seed) {
  std::vector<std::uint8_t> data = seed;
  // Below(4) is 0 to 3, so each input gets one to four edits.
  const size_t count = 1 + Below(4);
  for (size_t i = 0; i < count; ++i) MutateOnce(data);
  return data;
}

void Mutator::MutateOnce(std::vector<std::uint8_t>& data) {
  // Below(0) returns 0, so indexing an empty vector would be out of range; it gets one random byte
  // instead.
  if (data.empty()) {
    data.push_back(static_cast<std::uint8_t>(rng_()));
    return;
  }
  const size_t at = Below(data.size());
  const std::uint32_t boundary = kBoundaries[Below(std::size(kBoundaries))];
  // Nine outcomes with two of them bit flips, so a flip is chosen about 2 times in 9.
  switch (Below(9)) {
    case 0:
    case 1:
      data[at] ^= static_cast<std::uint8_t>(1u << Below(8));
      break;
    case 2:
      data[at] = static_cast<std::uint8_t>(boundary);
      break;
    case 3:  // a 16-bit field, either byte order
      // A field that would run past the end is skipped, and this edit leaves the data unchanged.
      if (at + 2 <= data.size()) {
        const bool big = Below(2) == 0;
        data[at] = static_cast<std::uint8_t>(big ? boundary >> 8 : boundary);
        data[at + 1] = static_cast<std::uint8_t>(big ? boundary : boundary >> 8);
      }
      break;
    case 4:  // a 32-bit field, either byte order
      if (at + 4 <= data.size()) {
        const bool big = Below(2) == 0;
        // For example, 0x10000 is written as 00 01 00 00 big-endian and 00 00 01 00 little-endian.
        for (int i = 0; i < 4; ++i) data[at + i] = static_cast<std::uint8_t>(boundary >> (big ? 24 - 8 * i : 8 * i));
      }
      break;
    case 5: {  // random bytes inserted
      const size_t n = 1 + Below(16);
      std::vector<std::uint8_t> bytes(n);
      for (auto& b : bytes) b = static_cast<std::uint8_t>(rng_());
      data.insert(data.begin() + static_cast<std::ptrdiff_t>(at), bytes.begin(), bytes.end());
      break;
    }
    case 6: {  // bytes removed
      // The count is clipped to the bytes from at to the end.
      const size_t n = std::min(data.size() - at, 1 + Below(32));
      data.erase(data.begin() + static_cast<std::ptrdiff_t>(at), data.begin() + static_cast<std::ptrdiff_t>(at + n));
      break;
    }
    case 7: {  // a block repeated (chunks, segments and entries appear twice)
      const size_t n = std::min(data.size() - at, 1 + Below(64));
      const std::vector<std::uint8_t> block(data.begin() + static_cast<std::ptrdiff_t>(at),
                                            data.begin() + static_cast<std::ptrdiff_t>(at + n));
      data.insert(data.begin() + static_cast<std::ptrdiff_t>(Below(data.size())), block.begin(), block.end());
      break;
    }
    default:  // cut short
      // This keeps only the bytes before at; at 0 the data becomes empty, and a later edit refills
      // it with one byte.
      data.resize(at);
      break;
  }
}

}  // namespace fuzz
