#pragma once
// JPEG encoding with libjpeg-turbo, used instead of the platform's encoder because that one ignores the
// quality asked for. Baseline (not progressive), 4:2:0 chroma; the alpha channel is dropped.
#include <cstdint>
#include <vector>

#include "image/bgra_buffer.h"

namespace image {

// quality is clamped into 1...100. False for an empty picture or an encoder failure.
[[nodiscard]] bool EncodeJpeg(const BgraBuffer& pixels, int quality, std::vector<std::uint8_t>& out);

}  // namespace image
