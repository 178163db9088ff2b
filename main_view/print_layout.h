#pragma once
// Where a printed picture lands on the page: as large as the printable area allows, its proportions
// kept, centred. Pure arithmetic.
namespace main_view {

struct PrintPlace {
  int left = 0, top = 0, width = 0, height = 0;
};

// An empty place when either size is empty.
[[nodiscard]] constexpr PrintPlace FitOnPage(int picture_width, int picture_height, int page_width, int page_height) {
  if (picture_width <= 0 || picture_height <= 0 || page_width <= 0 || page_height <= 0) return {};
  // Compared in 64 bits: which side limits the picture.
  const bool width_limits =
      static_cast<long long>(picture_width) * page_height >= static_cast<long long>(picture_height) * page_width;
  PrintPlace place;
  if (width_limits) {
    place.width = page_width;
    place.height = static_cast<int>((static_cast<long long>(picture_height) * page_width + picture_width / 2) / picture_width);
  } else {
    place.height = page_height;
    place.width = static_cast<int>((static_cast<long long>(picture_width) * page_height + picture_height / 2) / picture_height);
  }
  if (place.width < 1) place.width = 1;
  if (place.height < 1) place.height = 1;
  place.left = (page_width - place.width) / 2;
  place.top = (page_height - place.height) / 2;
  return place;
}

}  // namespace main_view
