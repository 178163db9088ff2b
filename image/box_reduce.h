#pragma once
// Reducing a picture that arrives one row at a time to a smaller size by area (box) averaging, so that a
// picture too large to hold is never held whole: each target pixel is the mean of the source area it
// covers, source pixels on a boundary counted by the part of them inside. The weights are exact integers
// (source and target sizes multiplied out), so 2:1 gives the exact mean of four pixels and any ratio
// keeps a flat area flat.
//
// Pixels are B, G, R, A bytes with straight alpha (as BgraBuffer). Colour is averaged weighted by alpha:
// the colour of a transparent pixel is arbitrary (often black) and must not tint its opaque neighbours.
// Pure and single-threaded; one reducer per decode.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace image {

// The largest side a reducer takes (a 600-megapixel panorama of one row of pictures is under a million
// wide): what a decode allocates a row, whatever a header declares, stays a few megabytes, and the 64-bit
// sums stay exact (255 * 255 * side * side < 2^56).
inline constexpr int kMaxReducibleSide = 1 << 20;

class CBoxReducer {
 public:
  // Target rows go to `pixels` (width x height, `pitch` bytes a row) as soon as they are complete.
  // The target may not be larger than the source on either axis, and sides run from 1 to kMaxReducibleSide;
  // a reducer made for sizes Accepts refuses does nothing.
  CBoxReducer(int source_width, int source_height, int width, int height, std::uint8_t* pixels, std::ptrdiff_t pitch);
  [[nodiscard]] static bool Accepts(int source_width, int source_height, int width, int height);

  // The next source row: source_width pixels. Rows beyond the source's height are ignored.
  void AddRow(const std::uint32_t* row);
  // For a picture cut short: the target row under way is written from the rows it received, and every
  // later row is made transparent. Nothing to do when every source row came.
  void Finish();
  [[nodiscard]] int source_rows() const { return source_row_; }

 private:
  void EmitRow();

  int source_w_, source_h_, w_, h_;
  std::uint8_t* pixels_;
  std::ptrdiff_t pitch_;
  // Per source column: the target column it starts in and its weight there (the rest goes to the next).
  std::vector<int> column_;
  std::vector<std::uint32_t> column_weight_;
  std::vector<std::uint64_t> row_sums_;  // the current source row reduced across: B*A, G*A, R*A, A per target column
  std::vector<std::uint64_t> inside_sums_;  // the same, unweighted, of the pixels wholly inside a target column
  std::vector<std::uint64_t> sums_;      // the target row under way: the same, weighted down the rows too
  std::uint64_t row_weight_ = 0;         // how much of the target row under way has arrived (source_height at most)
  int source_row_ = 0, target_row_ = 0;
};

}  // namespace image
