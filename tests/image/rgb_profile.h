#pragma once
// RGB ICC profiles made with lcms2 for the decoding tests, as the bytes a file embeds.
#include <lcms2.h>

#include <cstdint>
#include <vector>

namespace test_support {

inline constexpr cmsCIExyYTRIPLE kAdobeRgbPrimaries{{0.64, 0.33, 1.0}, {0.21, 0.71, 1.0}, {0.15, 0.06, 1.0}};
inline constexpr cmsCIExyYTRIPLE kSrgbPrimaries{{0.64, 0.33, 1.0}, {0.30, 0.60, 1.0}, {0.15, 0.06, 1.0}};

// D65 white, the primaries given, one power-law tone curve for all three channels.
inline std::vector<std::uint8_t> RgbProfile(const cmsCIExyYTRIPLE& primaries, double gamma_value) {
  const cmsCIExyY white{0.3127, 0.3290, 1.0};
  cmsToneCurve* gamma = cmsBuildGamma(nullptr, gamma_value);
  cmsToneCurve* curves[3] = {gamma, gamma, gamma};
  cmsHPROFILE p = cmsCreateRGBProfile(&white, &primaries, curves);
  cmsUInt32Number size = 0;
  cmsSaveProfileToMem(p, nullptr, &size);
  std::vector<std::uint8_t> bytes(size);
  cmsSaveProfileToMem(p, bytes.data(), &size);
  cmsCloseProfile(p);
  cmsFreeToneCurve(gamma);
  return bytes;
}

}  // namespace test_support
