// The image information window on a real toolkit window over a picture opened as the viewer opens it:
// the fields of a camera photo in the language pack's words, the refill on a picture change, the placement
// at the button, and "cls" asking the main window for the toggle.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "image/current_picture.h"
#include "image/wic_factory.h"
#include "popup_dialog/image_info_wnd.h"
#include "tests/popup_dialog/dialog_fixture.h"
#include "tests/support/message_pump.h"
#include "tests/support/temp_dir.h"
#include "widget_window/ui_event.h"

using popup_dialog::WndShowExif2;

namespace {

class InfoWindowTest : public popup_dialog_test::DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    image::CreateImagingFactory();
  }
  void TearDown() override {
    picture_.Reset();
    image::ReleaseImagingFactory();
    DialogTest::TearDown();
  }
  std::wstring Text(const WndShowExif2& wnd, const wchar_t* name) const {
    const ui_toolkit::CControlUI* c = wnd.FindControl(name);
    return c ? c->text : L"(no control " + std::wstring(name) + L")";
  }
  std::wstring ModifiedText(const std::wstring& path) const {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    FILETIME local{};
    SYSTEMTIME t{};
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data) ||
        !FileTimeToLocalFileTime(&data.ftLastWriteTime, &local) || !FileTimeToSystemTime(&local, &t))
      return L"?";
    wchar_t text[32];
    swprintf(text, 32, L"%.4d-%.2d-%.2d %.2d:%.2d:%.2d", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond);
    return text;
  }

  image::CCurrentPicture picture_;
  test_support::TempDir folder_{L"info"};
};

}  // namespace

TEST_F(InfoWindowTest, ACameraPhotosFieldsFollowThePicture) {
  const std::wstring photo = folder_.File(L"Ünïcode 相机.jpg");
  ASSERT_TRUE(CopyFileW((test_support::TestBinDirectory() + L"fixtures\\exif\\camera.jpg").c_str(), photo.c_str(), FALSE));
  ASSERT_TRUE(picture_.Open(photo));
  WndShowExif2 wnd(picture_, owner_);
  const RECT button{300, 500, 330, 530};
  ASSERT_TRUE(wnd.Create(button, 1));

  // The 16 x 8 picture stands upright through orientation 6.
  const std::pair<const wchar_t*, std::wstring> expected[] = {
      {L"name", L"Ünïcode 相机"}, {L"type", L"JPG"}, {L"size", L"8 * 16"}, {L"modify_time", ModifiedText(photo)},
      {L"shooting_time", L"2024-05-03 14:07:09"}, {L"firm", L"Canon"}, {L"dev_model", L"EOS 5D Mark IV"},
      {L"camera_lens", L"EF24-70mm f/2.8L II USM"}, {L"aperture_value", L"F2.8"}, {L"max_aperture_value", L"3.0"},
      {L"time_of_exposure", L"1/250 sec"}, {L"resolving_power", L"150 dpi"}, {L"ISO", L"200"},
      {L"focal_length", L"50.0 mm"}, {L"test_model", L"Pattern"}, {L"flash_lamp", L"Did not fire"},
      {L"white_balance", L"Auto"}, {L"program", L"Aperture priority"},
      {L"label1", L"Name"}, {L"title", L"Picture information"},
  };
  for (const auto& [name, text] : expected) EXPECT_EQ(Text(wnd, name), text) << name;
  EXPECT_NE(Text(wnd, L"capacity"), L"");

  // Docked at the bottom: the window's bottom edge on the button's top edge, its left on the button's.
  RECT placed{};
  GetWindowRect(wnd.hwnd(), &placed);
  EXPECT_EQ(placed.left, 300);
  EXPECT_EQ(placed.bottom, 500);
  wnd.Place(button, 0);
  GetWindowRect(wnd.hwnd(), &placed);
  EXPECT_EQ(placed.top, 530);

  // Another picture without shooting information: the window fills itself again on the event.
  const std::wstring plain = folder_.File(L"plain.png");
  ASSERT_TRUE(CopyFileW((test_support::TestBinDirectory() + L"fixtures\\exif\\plain.png").c_str(), plain.c_str(), FALSE));
  ASSERT_TRUE(picture_.Open(plain));
  widget_window::RaiseUIEvent(widget_window::CUIEventViewImageChanged());
  EXPECT_EQ(Text(wnd, L"name"), L"plain");
  EXPECT_EQ(Text(wnd, L"type"), L"PNG");
  EXPECT_EQ(Text(wnd, L"firm"), L"");
  EXPECT_EQ(Text(wnd, L"shooting_time"), L"");
  EXPECT_EQ(Text(wnd, L"resolving_power"), L"300 dpi");

  // "cls" asks the owner for the information command, so closing goes through the toggle.
  const ui_toolkit::CControlUI* cls = wnd.FindControl(L"cls");
  ASSERT_NE(cls, nullptr);
  static WORD command = 0;
  const auto record = [](HWND w, UINT msg, WPARAM wp, LPARAM lp) -> LRESULT {
    if (msg == WM_COMMAND) command = LOWORD(wp);
    return DefWindowProcW(w, msg, wp, lp);
  };
  SetWindowLongPtrW(owner_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(+record));
  popup_dialog_test::ClickControl(wnd.hwnd(), cls);
  EXPECT_TRUE(test_support::PumpUntil([&] { return command == 20000; }, std::chrono::seconds(5)));
}
