#pragma once
// Writes a PNG in memory for the tests: 8-bit RGB rows from a colour function, optionally with an
// embedded colour profile (an iCCP chunk), which the platform's own PNG encoder does not write.
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace test_support {

// colour(x, y) gives 0xRRGGBB.
[[nodiscard]] std::vector<std::uint8_t> BuildPng(int width, int height,
                                                 const std::function<std::uint32_t(int x, int y)>& colour,
                                                 std::span<const std::uint8_t> icc_profile = {});

}  // namespace test_support
