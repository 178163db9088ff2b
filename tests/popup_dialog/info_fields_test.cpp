// The information window's texts: the nineteen fields from file facts and shooting information, the
// language lists, the map addresses and the placement beside the button.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "popup_dialog/info_fields.h"

using namespace popup_dialog;

namespace {

// Gives the slash-separated items for list keys 80 to 83, used for metering, flash, white balance
// and program; any other key gives an empty string.
std::wstring Lists(int key) {
  static const std::map<int, std::wstring> lists{
      {80, L"unknown/average/centre/spot/multi-spot/pattern/partial"},
      {81, L"fired/not fired"},
      {82, L"manual/auto"},
      {83, L"undefined/manual/normal/aperture/shutter/creative/action/portrait/landscape"},
  };
  const auto it = lists.find(key);
  return it == lists.end() ? std::wstring() : it->second;
}

// Collapses the ordered field list into a map keyed by control name, so cases can look fields up
// by name without depending on their order.
std::map<std::wstring, std::wstring> Fields(const InfoFileFacts& file, int w, int h, const image::CImageExifInfo* exif,
                                            const LanguageListFn& lists = Lists) {
  std::map<std::wstring, std::wstring> out;
  for (const InfoField& f : InfoFields(file, w, h, exif, lists)) out[f.control] = f.text;
  return out;
}

}  // namespace

TEST(InfoFields, AFullPhotoFillsEveryFieldInOrder) {
  // SYSTEMTIME: year, month, day of week, day, hour, minute, second, milliseconds.
  const InfoFileFacts file{true, L"Ünïcode 照片.final.jpeg", L"1.52 MB", {2023, 7, 2, 4, 9, 5, 3, 0}};
  const image::CImageExifInfo exif{.shooting_time = L"2019:05:01 08:03:09", .orientation = 1,
                                   .gps_position = L"31.230400,121.473700", .resolution = 300,
                                   .camera_maker = L"Maker", .camera_model = L"Model X", .lens = L"24-70mm F2.8",
                                   .f_number = L"2.8", .max_aperture = L"1.7", .exposure_time = L"1/250",
                                   .iso_speed = L"400", .focal_length = L"50", .metering_mode = L"5",
                                   .flash = L"25", .white_balance = L"0", .exposure_program = L"3"};

  // The name loses only the last extension, so ".final" stays. The type is upper-cased. The modify
  // time takes the day from the fourth SYSTEMTIME member, giving 07-04 rather than the day of week
  // 2. Metering 5 is list item 5, "pattern". Program 3 is "aperture".
  const auto fields = InfoFields(file, 6000, 4000, &exif, Lists);
  const std::pair<const wchar_t*, const wchar_t*> expected[] = {
      {L"name", L"Ünïcode 照片.final"}, {L"type", L"JPEG"}, {L"capacity", L"1.52 MB"}, {L"size", L"6000 * 4000"},
      {L"modify_time", L"2023-07-04 09:05:03"}, {L"shooting_time", L"2019-05-01 08:03:09"}, {L"firm", L"Maker"},
      {L"dev_model", L"Model X"}, {L"camera_lens", L"24-70mm F2.8"}, {L"aperture_value", L"F2.8"},
      {L"max_aperture_value", L"1.7"}, {L"time_of_exposure", L"1/250 sec"}, {L"resolving_power", L"300 dpi"},
      {L"ISO", L"400"}, {L"focal_length", L"50 mm"}, {L"test_model", L"pattern"}, {L"flash_lamp", L"fired"},
      {L"white_balance", L"auto"}, {L"program", L"aperture"},
  };
  // The size is checked first, so the indexed loop below stays in range of the expected list.
  ASSERT_EQ(std::size(expected), fields.size());
  for (size_t i = 0; i < fields.size(); ++i) {
    EXPECT_STREQ(fields[i].control, expected[i].first);
    EXPECT_EQ(fields[i].text, expected[i].second) << expected[i].first;
  }
}

TEST(InfoFields, MissingFactsGiveEmptyTexts) {
  // With default file facts and no shooting information, every field is empty.
  for (const auto& [name, value] : Fields({}, 0, 0, nullptr)) EXPECT_EQ(value, L"") << name;
  // A found file without a dot has no type; a time of zero shows nothing; one side of 0 gives no size.
  const auto f = Fields({true, L"README", L"12 bytes", {}}, 10, 0, nullptr);
  EXPECT_EQ(f.at(L"name"), L"README");
  EXPECT_EQ(f.at(L"type"), L"");
  EXPECT_EQ(f.at(L"modify_time"), L"");
  EXPECT_EQ(f.at(L"size"), L"");
}

TEST(InfoFields, ShootingTimes) {
  // Only a date and a time of three parts each are rewritten: single digits are padded and extra
  // spaces tolerated. Anything else, including a date alone or four time parts, is shown as
  // stored.
  for (const auto& [stored, shown] : std::initializer_list<std::pair<const wchar_t*, const wchar_t*>>{
           {L"2019:05:01 08:03:09", L"2019-05-01 08:03:09"},
           {L"2019-5-1 8:3:9", L"2019-05-01 08:03:09"},
           {L"2019:05:01  08:03:09", L"2019-05-01 08:03:09"},
           {L"2019:05:01", L"2019:05:01"},
           {L"2019:05:01 08:03:09:10", L"2019:05:01 08:03:09:10"},
           {L"yyyy:mm:dd hh:mm:ss", L"yyyy:mm:dd hh:mm:ss"},
           {L"", L""},
       })
    EXPECT_EQ(FormatShootingTime(stored), shown) << stored;
}

TEST(InfoFields, LanguageListItems) {
  struct Case {
    const wchar_t* metering;
    const wchar_t* flash;
    const wchar_t* balance;
    const wchar_t* program;
    const wchar_t* metering_text;
    const wchar_t* flash_text;
    const wchar_t* balance_text;
    const wchar_t* program_text;
  };
  // Flash follows the low bit: 16 and 0 read "not fired", 25 and 1 read "fired". Any white balance
  // other than 0 reads "manual". A code of 0 for metering or program shows nothing, although the
  // list has an item at index 0. Codes past the list's end, negative codes and non-numbers also
  // show nothing.
  const Case cases[] = {
      {L"1", L"16", L"0", L"1", L"average", L"not fired", L"auto", L"manual"},
      {L"6", L"25", L"1", L"8", L"partial", L"fired", L"manual", L"landscape"},
      {L"0", L"0", L"2", L"0", L"", L"not fired", L"manual", L""},
      {L"7", L"1", L"", L"9", L"", L"fired", L"", L""},
      {L"255", L"", L"x", L"-1", L"", L"", L"", L""},
  };
  for (const Case& c : cases) {
    image::CImageExifInfo exif;
    exif.metering_mode = c.metering, exif.flash = c.flash, exif.white_balance = c.balance;
    exif.exposure_program = c.program;
    const auto f = Fields({}, 0, 0, &exif);
    EXPECT_EQ(f.at(L"test_model"), c.metering_text) << c.metering;
    EXPECT_EQ(f.at(L"flash_lamp"), c.flash_text) << c.flash;
    EXPECT_EQ(f.at(L"white_balance"), c.balance_text) << c.balance;
    EXPECT_EQ(f.at(L"program"), c.program_text) << c.program;
  }
  // A list with another number of items than its field needs gives nothing.
  image::CImageExifInfo exif;
  exif.flash = L"1", exif.metering_mode = L"2";
  // The flash list has three items where two are needed, and list 80 has three where seven are
  // needed, so both fields come out empty.
  const auto short_lists = Fields({}, 0, 0, &exif, [](int key) {
    return key == 81 ? std::wstring(L"fired/not fired/unknown") : std::wstring(L"a/b/c");
  });
  EXPECT_EQ(short_lists.at(L"flash_lamp"), L"");
  EXPECT_EQ(short_lists.at(L"test_model"), L"");
  // An empty item between two slashes gives an empty text; the item after it is still found by its
  // index.
  EXPECT_EQ(ListItem(L"a//c", 3, 1), L"");
  EXPECT_EQ(ListItem(L"a//c", 3, 2), L"c");
}

TEST(InfoFields, MapAddressesAndPlacement) {
  // Vendor 1 gives the first address form, with WGS84 coordinates and the position passed as
  // location.
  EXPECT_EQ(MapAddress(1, L"31.230416,121.473701"),
            L"http://api.map.baidu.com/marker?location=31.230416,121.473701&title=Here&content=拍摄地&output=html"
            L"&coord_type=wgs84&src=ViewPhoto");
  // Every other vendor, including 0 and -1, gets the second address form.
  for (const int vendor : {0, 2, -1})
    EXPECT_EQ(MapAddress(vendor, L"-33.8,151.2"),
              L"https://apis.map.qq.com/uri/v1/marker?marker=coord:-33.8,151.2;title:Here&coord_type=1&referer=ViewPhoto")
        << vendor;
  // An empty position gives no address, whatever the vendor.
  EXPECT_EQ(MapAddress(0, L""), L"");

  const RECT button{500, 700, 530, 730};
  // With 0 the window sits under the button at its left and bottom, (500, 730). With 1 it sits
  // above: 700 - 466 = 234.
  const POINT under = InfoWindowOrigin(button, 466, 0), above = InfoWindowOrigin(button, 466, 1);
  EXPECT_EQ(under.x, 500);
  EXPECT_EQ(under.y, 730);
  EXPECT_EQ(above.x, 500);
  EXPECT_EQ(above.y + 466, 700);  // its bottom edge on the button's top edge
}
