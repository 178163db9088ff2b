// The clipboard effect on real clipboards: the DIB exactly as the image stores its rows (either order,
// 24 or 32 bits), and the file's drop list with its drop effect only while the file exists.
#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "image/clipboard_copy.h"
#include "tests/support/clipboard.h"
#include "tests/support/temp_dir.h"

using image::FCObjImage;
using test_support::ReadClipboard;

TEST(ClipboardCopy, TheRowsAsStoredAndTheFileWhileItExists) {
  test_support::TempDir folder(L"clipboard");
  const std::wstring existing = folder.File(L"Ünïcode 照片.png");
  HANDLE f = CreateFileW(existing.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(f, INVALID_HANDLE_VALUE);
  CloseHandle(f);
  struct Case {
    int signed_height, bpp;
    std::wstring path;
    bool file_listed;
  };
  // The four cases are a top-down 32-bit image (negative height), a bottom-up 24-bit one, a path
  // that was never created, and an empty path; only the first two expect a drop list and a drop
  // effect.
  const Case cases[] = {
      {-3, 32, existing, true},
      {3, 24, existing, true},
      {-3, 32, folder.File(L"gone.png"), false},
      {3, 32, L"", false},
  };
  for (const Case& c : cases) {
    FCObjImage img;
    ASSERT_TRUE(img.Create(5, c.signed_height, c.bpp));
    // The byte count compared below is the stride times the height as the image reports it, so row
    // padding is part of the comparison.
    const size_t bytes = static_cast<size_t>(img.Stride()) * img.Height();
    // The value i * 7 + bpp changes from byte to byte and from case to case (wrapping at 256), so
    // a DIB with reversed rows, or one left over from the previous case, fails the memcmp.
    for (size_t i = 0; i < bytes; ++i) img.Pixels()[i] = static_cast<std::uint8_t>(i * 7 + c.bpp);
    image::FCEffectCopyToClipboard copy(nullptr, c.path);
    image::RunEffect(copy, img, nullptr);

    const test_support::ClipboardContents p = ReadClipboard();
    ASSERT_TRUE(p.has_dib);
    EXPECT_EQ(p.header.biSize, sizeof(BITMAPINFOHEADER));
    EXPECT_EQ(p.header.biWidth, 5);
    // The sign is expected unchanged, so a top-down image stays top-down on the clipboard instead
    // of being flipped to bottom-up.
    EXPECT_EQ(p.header.biHeight, c.signed_height);
    EXPECT_EQ(p.header.biBitCount, c.bpp);
    // Stops before the memcmp if the clipboard holds fewer bytes than the image, so the comparison
    // never reads past the copied rows.
    ASSERT_GE(p.rows.size(), bytes);
    EXPECT_EQ(std::memcmp(p.rows.data(), img.Pixels(), bytes), 0) << c.bpp << " " << c.signed_height;
    // A missing file and an empty path both expect an empty drop list.
    EXPECT_EQ(p.files, c.file_listed ? std::vector<std::wstring>{c.path} : std::vector<std::wstring>{}) << c.path;
    EXPECT_EQ(p.has_drop_effect, c.file_listed);
    if (c.file_listed) {
      EXPECT_EQ(p.drop_effect, static_cast<DWORD>(DROPEFFECT_COPY));
    }
  }
}
