#pragma once
// What a picture file declares about its size, read from its first bytes before any decoder sees it, and
// the verdict on whether it can be shown within the pixel budget: a file that declares more pixels than
// the budget can ever hold, or more than its own compressed data could describe (a decompression bomb), is
// turned away before anything is allocated for it. Pure and bounds-checked: every byte is untrusted.
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace image {

enum class HeaderFormat { kJpeg, kPng, kGif, kBmp, kTiff, kWebp, kPsd, kPnm, kTga, kIco, kDds };

struct DeclaredPicture {
  HeaderFormat format = HeaderFormat::kJpeg;
  std::uint64_t width = 0, height = 0;
  // JPEG only: the decoder's own memory and the least data a stream of this size needs.
  std::uint64_t coefficient_bytes = 0;  // a whole-image coefficient buffer (progressive or multi-scan)
  std::uint64_t mcus = 0;               // minimum coded units; each takes at least one bit of Huffman code
  bool huffman = false;                 // arithmetic coding can take less than a bit per unit
  // Uncompressed data (PNM, TGA): the least the file must hold beside its header; RLE TGA a 128th of it.
  // DDS: a bit a pixel for every slice of the largest level (no pixel format takes less).
  // PNG: its pixels' bytes at deflate's best ratio (1032:1).
  std::uint64_t min_data_bytes = 0;
  // PNG only: Adam7 interlacing, which spreads every part of the picture over the whole file, so that a
  // picture too large to hold cannot be reduced as its rows stream.
  bool interlaced = false;
  // TIFF, icons and DDS: where the directories, their values and the strips or tiles they point to end (as far as the
  // bytes read show), and whether a directory entry is not one a TIFF can hold. Such a file is cut short or
  // damaged, and the platform's TIFF decoder is not given it.
  std::uint64_t referenced_end = 0;
  bool malformed = false;
};

// Nothing for a format not listed, or a header too damaged to say.
[[nodiscard]] std::optional<DeclaredPicture> ReadPictureHeader(std::span<const std::uint8_t> head);
// The same, and TGA, which has no signature, when the file's extension (".tga", any case) says so.
[[nodiscard]] std::optional<DeclaredPicture> ReadPictureHeader(std::span<const std::uint8_t> head,
                                                               std::wstring_view extension);

enum class SizeVerdict {
  kShowable,     // its smallest decode fits in the budget
  kTooLarge,     // not even its smallest decode fits
  kImplausible,  // the file is too short for what it declares, or its structure is damaged
};
[[nodiscard]] SizeVerdict JudgeDeclaredSize(const DeclaredPicture& picture, std::uint64_t file_bytes,
                                            std::uint64_t budget);

}  // namespace image
