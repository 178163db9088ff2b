#pragma once
// A picture written as a binary PPM, so the reference tools of the benchmarks read exactly its pixels.
#include <cstdio>
#include <vector>

#include "image/bgra_buffer.h"

namespace bench {

inline bool WritePpm(const wchar_t* path, const image::BgraBuffer& p) {
  FILE* f = _wfopen(path, L"wb");
  if (!f) return false;
  fprintf(f, "P6\n%d %d\n255\n", p.width, p.height);
  std::vector<unsigned char> row(static_cast<size_t>(p.width) * 3);
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < p.width; ++x) {
      const std::uint32_t v = p.Row(y)[x];
      row[3 * x] = static_cast<unsigned char>(v >> 16);
      row[3 * x + 1] = static_cast<unsigned char>(v >> 8);
      row[3 * x + 2] = static_cast<unsigned char>(v);
    }
    fwrite(row.data(), 1, row.size(), f);
  }
  return fclose(f) == 0;
}

}  // namespace bench
