/*
 * Checks how a file path is sorted into an image type number by its extension, what open and
 * save-as filter strings are built, and what extension a typed save-as name ends up with for a
 * chosen filter index.
 */
#include <gtest/gtest.h>

#include <string>

#include "image/format_table.h"

using namespace image;

TEST(FormatTable, Classification) {
  // Only the part after the last dot of the final path component counts, whatever its case: a dot
  // in a folder name, a trailing comma or a space in the extension gives 0. Several extensions
  // share one number, as jp2, webp and xpm all give 11.
  const std::pair<const wchar_t*, ImageFileType> cases[] = {
      {L"C:\\a\\B.JPG", 2},     {L"x.Jpeg", 2},        {L"x.jfif", 2},      {L"x.jpe", 2},     {L"x.dib", 1},
      {L"x.bmp", 1},            {L"x.tif", 4},         {L"x.TIFF", 4},      {L"x.gif", 3},     {L"x.png", 5},
      {L"x.ico", 6},            {L"x.psd", 7},         {L"x.tga", 8},       {L"x.oxo", 9},     {L"x.wmf", 12},
      {L"x.emf", 13},           {L"x.jng", 14},        {L"x.j2c", 15},      {L"x.jp2", 11},    {L"x.nef", 10},
      {L"x.webp", 11},          {L"x.CR2", 10},        {L"x.x3f", 10},      {L"x.xpm", 11},    {L"x.targa", 0},
      {L"x.txt", 0},            {L"noextension", 0},   {L"x.", 0},          {L"x.jp", 0},      {L"x.pg", 0},
      {L"C:\\a.jpg\\file", 0},  {L"C:\\pics.d\\x", 0}, {L"x.jpg.txt", 0},   {L"x.txt.jpg", 2}, {L"", 0},
      {L"x.j pg", 0},           {L"图片.PNG", 5},      {L",jpg,", 0},       {L"x.jpg,", 0},
  };
  for (const auto& [path, code] : cases)
    EXPECT_EQ(ClassifyImagePath(path), code) << testing::PrintToString(std::wstring(path));
}

TEST(FormatTable, FiltersAndSaveAsNames) {
  const std::wstring filter = OpenFilter(L"All supported pictures");
  const std::wstring label = L"All supported pictures (*.*)|";
  ASSERT_EQ(filter.rfind(label, 0), 0u);
  ASSERT_EQ(filter.substr(filter.size() - 2), L"||");
  const std::wstring patterns = filter.substr(label.size(), filter.size() - label.size() - 2);
  size_t count = 1;
  for (wchar_t ch : patterns) count += ch == L';';
  // The patterns are joined by semicolons, so the count is the number of semicolons plus one.
  EXPECT_EQ(count, 92u) << "the whole list, from *.bmp to *.x3f";
  EXPECT_EQ(patterns.rfind(L"*.bmp;*.dib;*.jpg;", 0), 0u);
  // targa is listed for opening although ClassifyImagePath gives it 0, and oxo, which classifies
  // as 9, is not listed.
  EXPECT_NE(patterns.find(L";*.targa;"), std::wstring::npos);
  EXPECT_EQ(patterns.find(L"oxo"), std::wstring::npos);
  EXPECT_STREQ(SaveAsFilter(), L"JPEG|*.jpg|PNG|*.png|BMP|*.bmp|GIF|*.gif|TIFF|*.tiff||");

  // Indexes 1 to 5 pick the extensions in SaveAsFilter's order, and 0 or 9 fall back to .jpg. A
  // name already ending in .jpeg or .PNG is kept whatever the index, while .webp gets the chosen
  // one added.
  const std::tuple<const wchar_t*, int, const wchar_t*> names[] = {
      {L"out", 5, L"out.tiff"},           {L"out.jpeg", 2, L"out.jpeg"},   {L"photo.webp", 2, L"photo.webp.png"},
      {L"out", 1, L"out.jpg"},            {L"out", 3, L"out.bmp"},         {L"out", 4, L"out.gif"},
      {L"out", 0, L"out.jpg"},            {L"out", 9, L"out.jpg"},         {L"out.PNG", 1, L"out.PNG"},
  };
  for (const auto& [typed, index, expected] : names) EXPECT_EQ(FinishSaveAsName(typed, index), expected) << typed;
}
