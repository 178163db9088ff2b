// The conversion targets offered for a path, the extension a chosen label stands for, and the target
// path built from it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "popup_dialog/convert_targets.h"
#include "popup_dialog/format_converter.h"

using popup_dialog::ConvertTargetPath;
using popup_dialog::ConvertTargetsFor;
using popup_dialog::IsGifPath;
using popup_dialog::TargetExtensionOf;

namespace {

// The four labels, in the order every expected list keeps; each ends in "(*.ext)", the part
// TargetExtensionOf reads.
const std::wstring kJpeg = L"JPEG格式 (*.jpg)", kPng = L"PNG格式 (*.png)", kTiff = L"TIFF格式 (*.tiff)",
                   kBmp = L"BMP格式 (*.bmp)";

}  // namespace

// The cases check that extensions compare case-insensitively (a.JPEG, a.PnG) and that jpeg, jfif
// and jpe count as JPEG, tif as TIFF and dib as BMP. Only the final extension of the last path
// component counts, so a dot in a folder name, a slash-separated folder or archive.png.webp leaves
// all four targets offered, as do unknown and empty paths.
TEST(ConvertTargets, LeaveOutTheCurrentFormatsGroupInAFixedOrder) {
  const std::vector<std::wstring> all{kJpeg, kPng, kTiff, kBmp};
  const std::vector<std::wstring> no_jpeg{kPng, kTiff, kBmp}, no_png{kJpeg, kTiff, kBmp},
      no_tiff{kJpeg, kPng, kBmp}, no_bmp{kJpeg, kPng, kTiff};
  struct Case {
    const wchar_t* path;
    const std::vector<std::wstring>& expected;
  };
  const Case cases[] = {
      {L"C:\\pics\\a.jpg", no_jpeg},   {L"C:\\pics\\a.JPEG", no_jpeg},  {L"C:\\pics\\a.jfif", no_jpeg},
      {L"C:\\pics\\a.jpe", no_jpeg},   {L"C:\\pics\\a.png", no_png},    {L"C:\\pics\\a.PnG", no_png},
      {L"C:\\pics\\a.tiff", no_tiff},  {L"C:\\pics\\a.tif", no_tiff},   {L"C:\\pics\\a.bmp", no_bmp},
      {L"C:\\pics\\a.dib", no_bmp},    {L"C:\\pics\\a.webp", all},      {L"C:\\pics\\a.heic", all},
      {L"C:\\pics\\a.jpgx", all},      {L"C:\\pics\\a.pn", all},        {L"C:\\pics\\no_extension", all},
      {L"C:\\pics.png\\a", all},       {L"C:/pics.jpg/a.webp", all},    {L"", all},
      {L"C:\\pics\\archive.png.webp", all},
  };
  // Streaming the path names the failing case.
  for (const Case& c : cases) EXPECT_EQ(ConvertTargetsFor(c.path), c.expected) << c.path;
}

TEST(ConvertTargets, OnlyAGifIsRefused) {
  struct Case {
    const wchar_t* path;
    bool gif;
  };
  // Only the last component's exact extension counts, in any case: a.gifv, a bare name "gif" and a
  // folder named a.gif are not GIFs.
  for (const Case& c : {Case{L"C:\\a.gif", true}, Case{L"C:\\a.GIF", true}, Case{L"C:\\a.gifv", false},
                        Case{L"C:\\gif", false}, Case{L"C:\\a.gif\\b.png", false}, Case{L"C:\\a.png", false}})
    EXPECT_EQ(IsGifPath(c.path), c.gif) << c.path;
}

TEST(ConvertTargets, TargetExtensionRunsFromTheDotToTheClosingParenthesis) {
  struct Case {
    std::wstring label;
    const wchar_t* extension;
  };
  // The extension starts at the first dot, so "a.b.c)" gives ".b.c", and ends at ")". With no dot,
  // no closing parenthesis, or the parenthesis before the dot, the result is empty.
  const Case cases[] = {
      {kJpeg, L".jpg"},       {kPng, L".png"},     {kTiff, L".tiff"},   {kBmp, L".bmp"},
      {L"(*.)", L"."},        {L"x.webp)", L".webp"}, {L"a.b.c)", L".b.c"}, {L"无扩展名 (*)", L""},
      {L"JPEG (*.jpg", L""},  {L") .jpg", L""},    {L"", L""},
  };
  for (const Case& c : cases) EXPECT_EQ(TargetExtensionOf(c.label), c.extension) << c.label;
}

TEST(ConvertTargets, TargetPathReplacesOnlyTheExtension) {
  struct Case {
    std::wstring source;
    std::wstring label;
    const wchar_t* target;
  };
  // Only the source's last extension is replaced, and a source without one gets it appended. A
  // label without an extension, or a source of over 300 characters, gives an empty path.
  const Case cases[] = {
      {L"C:\\pics\\a.png", kJpeg, L"C:\\pics\\a.jpg"},
      {L"C:\\pics\\holiday.2024.webp", kTiff, L"C:\\pics\\holiday.2024.tiff"},
      {L"C:\\pics.d\\a", kBmp, L"C:\\pics.d\\a.bmp"},
      {L"C:\\pics\\a.png", L"no extension", L""},
      {L"C:\\" + std::wstring(300, L'a') + L".png", kJpeg, L""},
  };
  for (const Case& c : cases) EXPECT_EQ(ConvertTargetPath(c.source, c.label), c.target) << c.source;
}
