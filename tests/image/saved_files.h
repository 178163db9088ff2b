#pragma once
// What the saving tests share: the platform set up, and what they look at in the files they write (the
// folder's names, a JPEG's scan, orientation tag and quality) and a profile to embed.
#include <windows.h>

#include <gtest/gtest.h>
#include <lcms2.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "image/exif_parser.h"
#include "image/jpeg_markers.h"
#include "image/wic_factory.h"

namespace test_support {

// Tests that encode or decode through the platform: COM for the thread and the imaging factory.
class ImagingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_HRESULT_SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    image::CreateImagingFactory();
    ASSERT_NE(image::ImagingFactory(), nullptr);
  }
  void TearDown() override {
    image::ReleaseImagingFactory();
    CoUninitialize();
  }
};

inline std::vector<std::wstring> FilesIn(const std::wstring& dir) {
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW data;
  const HANDLE find = FindFirstFileW((dir + L"*").c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return names;
  do {
    if (wcscmp(data.cFileName, L".") && wcscmp(data.cFileName, L"..")) names.push_back(data.cFileName);
  } while (FindNextFileW(find, &data));
  FindClose(find);
  std::sort(names.begin(), names.end());
  return names;
}

using Names = std::vector<std::wstring>;

inline std::vector<std::uint8_t> SrgbProfile() {
  cmsHPROFILE p = cmsCreate_sRGBProfile();
  cmsUInt32Number size = 0;
  cmsSaveProfileToMem(p, nullptr, &size);
  std::vector<std::uint8_t> bytes(size);
  cmsSaveProfileToMem(p, bytes.data(), &size);
  cmsCloseProfile(p);
  return bytes;
}

// Where the first scan starts: everything from there on is entropy-coded picture data.
inline size_t ScanStart(const std::vector<std::uint8_t>& jpeg) {
  const auto segments = image::JpegHeaderSegments(jpeg);
  if (segments.empty()) return 0;
  const size_t end = static_cast<size_t>(segments.back().body.data() + segments.back().body.size() - jpeg.data());
  return end + 2 <= jpeg.size() && jpeg[end] == 0xFF && jpeg[end + 1] == 0xDA ? end : 0;
}

inline std::uint16_t FileOrientation(const std::vector<std::uint8_t>& jpeg) {
  const auto tiff = image::FindJpegExif(jpeg);
  image::ExifBlock block;
  if (!tiff || !image::ParseExif(*tiff, block)) return 0;
  const image::ExifValue* v = block.Find(image::ExifIfd::kIfd0, 274);
  return v ? v->low16 : 0;
}

// The first value of the first quantisation table: libjpeg scales its standard luminance table, whose
// first value is 16, by the quality (80 gives 6, 90 gives 3, 95 gives 2).
inline int FirstLuminanceStep(const std::vector<std::uint8_t>& jpeg) {
  for (const image::JpegSegment& s : image::JpegHeaderSegments(jpeg))
    if (s.marker == 0xDB && s.body.size() >= 2) return s.body[1];
  return -1;
}

}  // namespace test_support
