#pragma once
// PNG, BMP, GIF and TIFF encoding through the platform's encoders, into memory; the file is written
// elsewhere, never through a WIC stream opened for writing on a picture.
#include <cstdint>
#include <span>
#include <vector>

#include "image/bgra_buffer.h"
#include "image/format_table.h"

namespace image {

// The colour profile is attached where the container's encoder takes one (PNG, TIFF); an encoder that
// refuses it still writes the picture. False for a type without a container here, an empty picture or
// any encoder failure.
[[nodiscard]] bool EncodeWithWic(const BgraBuffer& pixels, ImageFileType type, std::span<const std::uint8_t> profile,
                                 std::vector<std::uint8_t>& out);

}  // namespace image
