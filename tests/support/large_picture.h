#pragma once
// Very large pictures written row by row, so that making a 20000 x 30000 picture for a test holds one row
// of it, not the whole: a JPEG through libjpeg, a PNG through zlib. One flat colour, 0xRRGGBB.
#include <cstdint>
#include <string>

namespace test_support {

bool WriteLargeJpeg(const std::wstring& path, int width, int height, std::uint32_t colour);
bool WriteLargePng(const std::wstring& path, int width, int height, std::uint32_t colour);

}  // namespace test_support
