// The real viewer on the display, started and driven from outside as a user would drive it: what its
// title says, what its view shows (captured from the screen), how keys, clicks, drags and the wheel move
// through pictures, what its toolbar and menus offer, and what it writes when it closes. Screenshots of the
// main states go to the build tree.
#include <windows.h>
#include <objbase.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "main_view/main_messages.h"
#include "main_view/menu_placement.h"
#include "main_view/toolbar_layout.h"
#include "tests/e2e/viewer_fixture.h"
#include "tests/e2e/viewer_window.h"
#include "ui_toolkit/toolkit.h"
#include "tests/support/files.h"
#include "tests/support/message_pump.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_paths.h"
#include "tests/support/viewer_process.h"

using namespace test_support;
using namespace std::chrono_literals;

using namespace e2e;

TEST_F(ViewerTest, APictureFromTheCommandLineIsNamedAndShownCentredOnTheCanvas) {
  Start(Quoted(Place(L"photo.jpg", L"照片.jpg")));
  EXPECT_TRUE(window_.WaitForTitle([](const std::wstring& t) {
    return Contains(t, L"照片.jpg ( 1200x1200") && Contains(t, L"1/1");
  })) << "title: " << window_.Title().size();
  const Pixels shot = WaitForPicture();
  ASSERT_GT(shot.width, 0);
  const RECT picture = BoundingBox(shot, [](std::uint32_t px) { return !IsCanvas(px); });
  EXPECT_NEAR(picture.left, shot.width - picture.right, 1) << "centred across";
  EXPECT_NEAR(picture.top, shot.height - picture.bottom, 1) << "centred down";
  EXPECT_NEAR(picture.right - picture.left, picture.bottom - picture.top, 1) << "square, as the picture is";
  EXPECT_EQ(picture.bottom - picture.top, shot.height) << "fitted to the view's height";
  EXPECT_EQ(shot.at(picture.left / 2, shot.height / 2) & 0xFFFFFF, kCanvas) << "the canvas beside it";
  const int fit = Percent();
  EXPECT_GT(fit, 0);
  EXPECT_LT(fit, 100);
  Screenshot(L"photo_fitted.png", shot);

  window_.Key('1');  // actual size
  EXPECT_TRUE(window_.WaitForTitle([](const std::wstring& t) { return TitleZoomPercent(t) == 100; }));
  const Pixels actual = WaitForActualSize();
  Screenshot(L"photo_actual.png", actual);
  // 1200 pixels wide in a wider view: the canvas beside it at both edges, as around the fitted picture.
  const RECT wide = BoundingBox(actual, [](std::uint32_t px) { return !IsCanvas(px); });
  EXPECT_EQ(wide.right - wide.left, 1200);
  EXPECT_NEAR(wide.left, actual.width - wide.right, 1) << "centred across, canvas on both sides";
}

TEST_F(ViewerTest, DraggingMovesAZoomedPictureOnlyAndTheDoubleClickToggles) {
  Start(Quoted(Place(L"photo.jpg", L"photo.jpg")));
  Pixels shot = WaitForPicture();
  const POINT middle{shot.width / 2, shot.height / 2};
  const int fit = Percent();

  window_.Drag(middle, {middle.x + 150, middle.y - 200});
  ASSERT_TRUE(window_.Flush()) << "the drag has been handled";
  // What it painted reaches the display within moments.
  EXPECT_FALSE(PumpUntil([&] { return window_.Capture().data != shot.data; }, 500ms))
      << "a fitted picture stays where it is";

  window_.Key('1');
  ASSERT_TRUE(window_.WaitForTitle([](const std::wstring& t) { return TitleZoomPercent(t) == 100; }));
  shot = WaitForActualSize();
  const std::uint32_t before = shot.at(middle.x, middle.y) & 0xFFFFFF;
  window_.Drag(middle, {middle.x, middle.y - 200});
  // The middle's colour arrives 200 pixels higher at the drag's end only; the steps before move it less.
  const Pixels moved =
      WaitForShot([&](const Pixels& p) { return (p.at(middle.x, middle.y - 200) & 0xFFFFFF) == before; });
  EXPECT_EQ(moved.at(middle.x, middle.y - 200) & 0xFFFFFF, before) << "by the distance dragged";
  // The ramp runs from blue at the top to yellow at the bottom: dragging up brings lower, yellower rows.
  EXPECT_GT((moved.at(middle.x, middle.y) >> 16) & 0xFF, ((before >> 16) & 0xFF) + 10)
      << "the picture followed the pointer";

  window_.Key('1');
  ASSERT_TRUE(window_.WaitForTitle([fit](const std::wstring& t) { return TitleZoomPercent(t) == fit; }));
  window_.DoubleClick(middle);
  EXPECT_TRUE(window_.WaitForTitle([fit](const std::wstring& t) { return TitleZoomPercent(t) > fit; }));
  window_.DoubleClick(middle);
  EXPECT_TRUE(window_.WaitForTitle([fit](const std::wstring& t) { return TitleZoomPercent(t) == fit; }));
}

TEST_F(ViewerTest, ALargePictureShowsTheLoadingSpriteUntilItsFitFrameArrives) {
  Start(Quoted(Place(L"slow.jpg", L"大图.jpg")));
  bool sprite = false, picture_after_sprite = false;
  PumpUntil(
      [&] {
        const Pixels shot = window_.Capture();
        if (!Painted(shot)) return false;
        const int cx = shot.width / 2, cy = shot.height / 2;
        const int orange = static_cast<int>(std::count_if(shot.data.begin(), shot.data.end(), IsOrange));
        if (orange > 20 && IsCanvas(shot.at(cx, cy))) {
          if (!sprite) Screenshot(L"loading.png", shot);
          sprite = true;
        }
        if (sprite && orange == 0 && !IsCanvas(shot.at(cx, cy))) picture_after_sprite = true;
        return picture_after_sprite;
      },
      20s);
  EXPECT_TRUE(sprite) << "the sprite spins while the fit frame is made";
  EXPECT_TRUE(picture_after_sprite) << "and goes when it arrives";
  EXPECT_TRUE(Contains(window_.Title(), L"6000x4000"));
}

TEST_F(ViewerTest, WithoutAFileTheWelcomePageOffersToOpenOne) {
  Start(L"");
  Pixels shot;
  RECT button{};
  ASSERT_TRUE(PumpUntil([&] {
    shot = window_.Capture();
    button = BoundingBox(shot, IsOrange);
    return Painted(shot) && button.right > button.left;
  }));
  // The slogan (196 x 150) 26 pixels above the middle, the 182 x 48 button 87 below it and 7 to the right.
  const int slogan_left = (shot.width - 196) / 2, slogan_top = (shot.height - 150 - 52) / 2;
  EXPECT_NEAR(button.left, slogan_left + 7, 1);
  EXPECT_NEAR(button.top, slogan_top + 150 + 87, 1);
  EXPECT_NEAR(button.right - button.left, 182, 2);
  EXPECT_NEAR(button.bottom - button.top, 48, 2);
  RECT above = BoundingBox(shot, [](std::uint32_t px) { return !IsCanvas(px) && !IsOrange(px); });
  EXPECT_GE(above.top, slogan_top) << "the slogan's picture inside its place";
  EXPECT_LE(above.left, shot.width / 2);
  Screenshot(L"welcome.png", shot);
  EXPECT_EQ(window_.Title(), L"Vistroma");

  window_.Wheel({shot.width / 2, shot.height / 2}, -120);
  window_.Click({(button.left + button.right) / 2, (button.top + button.bottom) / 2});
  HWND dialog = nullptr;
  // The main window has a class of its own, so the process's window of the dialog class is the file dialog.
  ASSERT_TRUE(PumpUntil([&] { return (dialog = first_.FindWindowOf(L"#32770")) != nullptr; }, 10s))
      << "the file dialog opens";
  // The click came after the wheel, so the wheel has been handled.
  EXPECT_EQ(first_.FindWindowOf(L"VistromaMouseWheelPrompt"), nullptr) << "the wheel asks nothing here";
  EXPECT_EQ(window_.Title(), L"Vistroma") << "and does nothing";
  PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
  EXPECT_TRUE(PumpUntil([&] { return !IsWindow(dialog); }, 10s));
  EXPECT_EQ(window_.Title(), L"Vistroma");
}

TEST_F(ViewerTest, AMissingFileShowsItsTipAndAnUnreadableOneItsErrorTexts) {
  // A neighbour deleted behind the viewer's back after the folder was read.
  for (const wchar_t* name : {L"p1.png", L"不在了.png"}) Place(L"pages\\p1.png", name);
  Start(Quoted(pictures_.File(L"p1.png")));
  ASSERT_TRUE(window_.WaitForTitle([](const std::wstring& t) { return Contains(t, L"1/2"); }));
  const std::wstring gone = pictures_.File(L"不在了.png");
  ASSERT_TRUE(DeleteFileW(gone.c_str())) << "the viewer, preloading it, lets others delete it";
  // Under Wine a deleted file keeps its name until the last open handle (a preload's) is closed.
  ASSERT_TRUE(PumpUntil([&] { return GetFileAttributesW(gone.c_str()) == INVALID_FILE_ATTRIBUTES; }, 10s));
  window_.Key(VK_RIGHT);
  Pixels shot;
  RECT card{};
  ASSERT_TRUE(PumpUntil([&] {
    shot = window_.Capture();
    card = BoundingBox(shot, [](std::uint32_t px) { return ((px >> 16) & 0xFF) < 0x1C && (px & 0xFF) < 0x1C; });
    return Painted(shot) && card.right > card.left;
  }));
  // The card's one-pixel rim is lighter than its face.
  EXPECT_NEAR(card.right - card.left, 180, 2);
  EXPECT_NEAR(card.bottom - card.top, 50, 2);
  EXPECT_NEAR(card.left, (shot.width - 180) / 2, 1);
  EXPECT_NEAR(card.top, (shot.height - 50) / 2, 1);
  EXPECT_GT(CountNear(shot, card, 0xFFFFFF, 60), 30) << "its white text";
  EXPECT_TRUE(Contains(window_.Title(), L"不在了.png"));
  Screenshot(L"missing_file.png", shot);
  PostMessageW(window_.main(), WM_CLOSE, 0, 0);
  ASSERT_TRUE(first_.WaitExit().has_value());

  Start(Quoted(Place(L"broken.jpg", L"坏的.jpg")));
  ASSERT_TRUE(PumpUntil([&] {
    shot = window_.Capture();
    return Painted(shot) && CountNear(shot, RECT{0, 0, shot.width, shot.height}, 0x696969, 40) > 20;
  })) << "grey texts";
  const int h = shot.height, w = shot.width;
  EXPECT_GT(CountNear(shot, RECT{0, h / 2 - 30, w, h / 2}, 0x696969, 40), 10) << "the file name above the middle";
  EXPECT_GT(CountNear(shot, RECT{0, h / 2, w, h / 2 + 30}, 0x696969, 40), 10) << "the error below it";
  Screenshot(L"load_error.png", shot);
}

TEST_F(ViewerTest, KeysTurnPagesInLogicalOrderOnceTheFolderIsKnown) {
  for (const wchar_t* name : {L"p1.png", L"p2.png", L"p10.png"}) Place(std::wstring(L"pages\\") + name, name);
  Start(Quoted(pictures_.File(L"p1.png")));
  const auto shows = [&](const wchar_t* name, const wchar_t* position) {
    return window_.WaitForTitle([&](const std::wstring& t) { return Contains(t, name) && Contains(t, position); }, 10s);
  };
  ASSERT_TRUE(shows(L"p1.png", L"1/3"));
  window_.Key(VK_RIGHT);
  EXPECT_TRUE(shows(L"p2.png", L"2/3"));
  window_.Key(VK_SPACE);
  EXPECT_TRUE(shows(L"p10.png", L"3/3")) << "10 after 2";
  window_.Key(VK_RIGHT);
  window_.Key(VK_LEFT);
  EXPECT_TRUE(shows(L"p2.png", L"2/3")) << "one back from the last: no wrap-around unless asked";
  // Closing at once, with neighbours still being preloaded, ends cleanly.
  PostMessageW(window_.main(), WM_CLOSE, 0, 0);
  EXPECT_EQ(first_.WaitExit(), 0u);
}

TEST_F(ViewerTest, TheAnsweredWheelZoomsCtrlTurnsPagesAndAltScrolls) {
  Config(L"mouse_wheel_action", L"1");
  Config(L"show_wheel_favorite", L"0");
  Place(L"photo.jpg", L"a.jpg");
  Place(L"pages\\p2.png", L"b.png");
  Start(Quoted(pictures_.File(L"a.jpg")));
  ASSERT_TRUE(window_.WaitForTitle([](const std::wstring& t) { return Contains(t, L"1/2"); }));
  Pixels shot = WaitForPicture();
  const POINT middle{shot.width / 2, shot.height / 2};
  const int fit = Percent();
  window_.Wheel(middle, 120);
  EXPECT_TRUE(window_.WaitForTitle([fit](const std::wstring& t) { return TitleZoomPercent(t) > fit; })) << "zooms in";

  window_.Key('1');  // from a zoom back to fit, then to actual size
  ASSERT_TRUE(window_.WaitForTitle([fit](const std::wstring& t) { return TitleZoomPercent(t) == fit; }));
  window_.Key('1');
  ASSERT_TRUE(window_.WaitForTitle([](const std::wstring& t) { return TitleZoomPercent(t) == 100; }));
  const auto red_in_middle = [&](const Pixels& p) {
    return static_cast<int>((p.at(middle.x, middle.y) >> 16) & 0xFF);
  };
  const int red = red_in_middle(WaitForActualSize());
  window_.WheelHolding(VK_MENU, middle, -120);
  const Pixels scrolled = WaitForShot([&](const Pixels& p) { return red_in_middle(p) > red + 10; });
  EXPECT_GT(red_in_middle(scrolled), red + 10) << "Alt scrolled down";
  EXPECT_EQ(TitleZoomPercent(window_.Title()), 100) << "Alt does not zoom";

  // As input too, so that it comes after the Alt key's release.
  window_.WheelHolding(VK_CONTROL, middle, -120);
  EXPECT_TRUE(window_.WaitForTitle([](const std::wstring& t) { return Contains(t, L"b.png"); })) << "Ctrl turns the page";
}

TEST_F(ViewerTest, ASecondLaunchWithAFileShowsItInTheFirstWindow) {
  Config(L"only_one_instance", L"1");
  Place(L"photo.jpg", L"first.jpg");
  Start(Quoted(pictures_.File(L"first.jpg")));
  ASSERT_TRUE(window_.WaitForTitle([](const std::wstring& t) { return Contains(t, L"first.jpg"); }));
  ASSERT_TRUE(second_.Start(install_.exe(), Quoted(Place(L"pages\\p2.png", L"第二张.png"))));
  EXPECT_EQ(second_.WaitExit(), 0u) << "the second copy hands over and ends";
  EXPECT_TRUE(window_.WaitForTitle([](const std::wstring& t) { return Contains(t, L"第二张.png ( 400x300"); }));
}

TEST_F(ViewerTest, EscClosesTheWindowAndItsPlaceIsSavedAndTheQuitBroadcastClosesIt) {
  Start(Quoted(Place(L"photo.jpg", L"photo.jpg")));
  WaitForPicture();
  SetWindowPos(window_.main(), nullptr, 100, 80, 900, 600, SWP_NOZORDER | SWP_NOACTIVATE);
  ASSERT_TRUE(PumpUntil([&] {
    RECT r{};
    GetWindowRect(window_.main(), &r);
    return r.left == 100 && r.top == 80 && r.right == 1000 && r.bottom == 680;
  }));
  window_.Key(VK_ESCAPE);
  ASSERT_EQ(first_.WaitExit(), 0u);
  wchar_t placed[64] = {};
  GetPrivateProfileStringW(L"app", L"last_position", L"", placed, 64, (data_ + L"config.ini").c_str());
  EXPECT_STREQ(placed, L"100_80_1000_680");

  ASSERT_TRUE(second_.Start(install_.exe(), L""));
  ViewerWindow again;
  ASSERT_TRUE(again.Attach(second_));
  PostMessageW(HWND_BROADCAST, RegisterWindowMessageW(L"Vistroma_quit_broadcast_msg"), 0, 0);
  EXPECT_EQ(second_.WaitExit(), 0u);
}

// Camera photos stored sideways, upside down or mirrored, with little- and big-endian shooting information:
// each is named with its upright size and shown with its marked corner at the top left.
TEST_F(ViewerTest, EveryOrientationIsShownUpright) {
  const std::wstring folder = pictures_.File(L"orient");
  ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
  for (const wchar_t* order : {L"ii", L"mm"})
    for (int n = 1; n <= 8; ++n) {
      const std::wstring name = std::wstring(order) + L"_" + std::to_wstring(n) + L".jpg";
      ASSERT_TRUE(CopyFileW(Fixture(L"orient\\" + name).c_str(), (folder + L"\\" + name).c_str(), FALSE));
    }
  Start(Quoted(folder + L"\\ii_1.jpg"));
  int position = 0;
  for (const wchar_t* order : {L"ii", L"mm"})
    for (int n = 1; n <= 8; ++n) {
      const std::wstring name = std::wstring(order) + L"_" + std::to_wstring(n) + L".jpg";
      const std::wstring context = L"orientation " + name;
      // The next page once the folder is known (the title shows the position then).
      if (position++ > 0) window_.Key(VK_RIGHT);
      const std::wstring where = std::to_wstring(position) + L"/16";
      ASSERT_TRUE(window_.WaitForTitle(
          [&](const std::wstring& t) { return Contains(t, name + L" ( 300x200") && Contains(t, where); }, 10s))
          << "upright size in the title: " << std::string(context.begin(), context.end());
      // The marked corner is at the top left of the picture on screen, and the picture is wider than tall.
      Pixels shot;
      RECT picture{};
      const bool upright = PumpUntil([&] {
        shot = window_.Capture();
        picture = BoundingBox(shot, [](std::uint32_t px) { return !IsCanvas(px); });
        const int w = picture.right - picture.left, h = picture.bottom - picture.top;
        if (w <= 0 || h <= 0 || std::abs(w * 2 - h * 3) > 6) return false;
        const int dx = w / 10, dy = h / 7;  // inside the marked corner, and inside its opposite
        return IsNear(shot.at(picture.left + dx, picture.top + dy), 0xe02020, 40) &&
               IsNear(shot.at(picture.right - dx, picture.bottom - dy), 0x2040a0, 40) &&
               IsNear(shot.at(picture.right - dx, picture.top + dy), 0x2040a0, 40) &&
               IsNear(shot.at(picture.left + dx, picture.bottom - dy), 0x2040a0, 40);
      }, 10s);
      if (!upright) Screenshot((L"orientation_" + name + L".png").c_str(), shot);
      EXPECT_TRUE(upright) << std::string(context.begin(), context.end());
    }
}

// Pictures handed over one launch after another, faster than the large ones decode, from two folders:
// after each burst the title and the picture on screen are the last one's, and stay so.
TEST_F(ViewerTest, HandOffsFasterThanDecodingEndOnTheLastPicture) {
  Config(L"only_one_instance", L"1");
  TempDir others{L"others"};
  const std::wstring big = Place(L"big.jpg", L"big.jpg"), photo = Place(L"photo.jpg", L"photo.jpg");
  struct Last {
    const wchar_t* fixture;
    const wchar_t* name;
    std::uint32_t colour;
  };
  const Last lasts[] = {{L"pages\\p1.png", L"red.png", 0xc03030}, {L"pages\\p2.png", L"green.png", 0x30c030},
                        {L"pages\\p10.png", L"blue.png", 0x3030c0}};
  std::vector<std::wstring> smalls;
  for (const Last& l : lasts) {
    smalls.push_back(others.File(l.name));
    ASSERT_TRUE(CopyFileW(Fixture(l.fixture).c_str(), smalls.back().c_str(), FALSE));
  }
  Start(Quoted(photo));
  ASSERT_TRUE(window_.WaitForTitle([](const std::wstring& t) { return Contains(t, L"photo.jpg"); }));
  for (size_t round = 0; round < 3; ++round) {
    // Large and small pictures alternate, and the burst ends on a small one from the other folder.
    std::vector<std::wstring> burst;
    for (int i = 0; i < 3; ++i) {
      burst.push_back(big);
      burst.push_back(smalls[(round + i) % 3]);
      burst.push_back(photo);
    }
    burst.push_back(big);
    burst.push_back(smalls[round]);
    for (const std::wstring& path : burst) {
      ViewerProcess launch;
      ASSERT_TRUE(launch.Start(install_.exe(), Quoted(path)));
      ASSERT_EQ(launch.WaitExit(), 0u) << "each launch hands over and ends";
    }
    const Last& last = lasts[round];
    const std::wstring expected = std::wstring(last.name) + L" ( 400x300";
    const auto is_last = [&](const std::wstring& t) { return Contains(t, expected); };
    ASSERT_TRUE(window_.WaitForTitle(is_last)) << "round " << round;
    const auto shows_last = [&] {
      const Pixels shot = window_.Capture();
      return shot.width > 0 && IsNear(shot.at(shot.width / 2, shot.height / 2), last.colour, 24);
    };
    ASSERT_TRUE(PumpUntil(shows_last)) << "round " << round;
    // Nothing of the earlier pictures arrives afterwards: late frames and titles would show within this.
    const auto until = std::chrono::steady_clock::now() + 1500ms;
    while (std::chrono::steady_clock::now() < until) {
      ASSERT_TRUE(is_last(window_.Title())) << "round " << round;
      ASSERT_TRUE(shows_last()) << "round " << round;
      PumpUntil([] { return false; }, 100ms);
    }
  }
}

// Every key of the main window's table that has its command today, pressed as a user presses it, and what
// each visibly does.
TEST_F(ViewerTest, EveryKeyReachesItsCommand) {
  for (const wchar_t* name : {L"a.jpg", L"b.jpg", L"c.jpg"}) Place(L"photo.jpg", name);
  Start(Quoted(pictures_.File(L"a.jpg")));
  const auto title_has = [&](std::initializer_list<std::wstring> parts) {
    return window_.WaitForTitle([&](const std::wstring& t) {
      for (const std::wstring& part : parts)
        if (!Contains(t, part)) return false;
      return true;
    }, 10s);
  };
  ASSERT_TRUE(title_has({L"a.jpg", L"1/3"}));

  // T keeps the window on top, and T again lets it go, twice over.
  const auto topmost = [&](bool on) {
    return PumpUntil([&] { return ((GetWindowLongPtrW(window_.main(), GWL_EXSTYLE) & WS_EX_TOPMOST) != 0) == on; }, 10s);
  };
  for (int round = 0; round < 2; ++round) {
    window_.Key('T');
    EXPECT_TRUE(topmost(true)) << "T, round " << round;
    window_.Key('T');
    EXPECT_TRUE(topmost(false)) << "T again, round " << round;
  }

  // Right and Space: next; Left: previous.
  window_.Key(VK_RIGHT);
  EXPECT_TRUE(title_has({L"b.jpg", L"2/3"})) << "Right";
  window_.Key(VK_SPACE);
  EXPECT_TRUE(title_has({L"c.jpg", L"3/3"})) << "Space";
  window_.Key(VK_LEFT);
  EXPECT_TRUE(title_has({L"b.jpg", L"2/3"})) << "Left";

  // "+", "=" and "-" zoom about the middle; "1" and "/" toggle fit and actual size.
  const int fit = Percent();
  ASSERT_GT(fit, 0);
  ASSERT_LT(fit, 100);
  const auto percent = [&](auto test) {
    return window_.WaitForTitle([&](const std::wstring& t) { return test(TitleZoomPercent(t)); });
  };
  // Each step is a tenth of the ratio in force, so a step in and one out do not meet again exactly.
  int last = fit;
  for (const wchar_t ch : {L'+', L'-', L'=', L'-'}) {
    const bool in = ch != L'-';
    window_.Char(ch);
    EXPECT_TRUE(percent([&](int p) { return in ? p > last : p < last; })) << static_cast<char>(ch);
    last = Percent();
  }
  window_.Key('1');  // from a zoom of its own, back to fit
  EXPECT_TRUE(percent([&](int p) { return p == fit; })) << "1";
  window_.Key('1');
  EXPECT_TRUE(percent([](int p) { return p == 100; })) << "1 again";
  window_.Char(L'/');
  EXPECT_TRUE(percent([&](int p) { return p == fit; })) << "/";

  // Down and Up scroll a picture taller than the view.
  window_.Key('1');
  ASSERT_TRUE(percent([](int p) { return p == 100; }));
  const Pixels centred = WaitForActualSize();
  const auto middle = [](const Pixels& p) { return p.at(p.width / 2, p.height / 2) & 0xFFFFFF; };
  const auto changes_from = [&](std::uint32_t before) {
    return PumpUntil([&] {
      const Pixels shot = window_.Capture();
      return shot.width > 0 && !IsNear(middle(shot), before, 2);
    }, 10s);
  };
  window_.Key(VK_DOWN);
  EXPECT_TRUE(changes_from(middle(centred))) << "Down";
  const std::uint32_t scrolled_down = middle(window_.Capture());
  window_.Key(VK_UP);
  EXPECT_TRUE(changes_from(scrolled_down)) << "Up";

  // Enter fills the screen; Esc gives the window its place back.
  RECT before{};
  GetWindowRect(window_.main(), &before);
  const auto placed = [&](const RECT& want) {
    return PumpUntil([&] {
      RECT r{};
      GetWindowRect(window_.main(), &r);
      return EqualRect(&r, &want) != FALSE;
    }, 10s);
  };
  window_.Key(VK_RETURN);
  EXPECT_TRUE(placed(RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)})) << "Enter";
  window_.Key(VK_ESCAPE);
  EXPECT_TRUE(placed(before)) << "Esc";

  // Ctrl+O asks for a file; cancelling changes nothing.
  window_.Chord(VK_CONTROL, 'O');
  HWND dialog = nullptr;
  ASSERT_TRUE(PumpUntil([&] { return (dialog = first_.FindWindowOf(L"#32770")) != nullptr; }, 10s)) << "Ctrl+O";
  PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
  EXPECT_TRUE(PumpUntil([&] { return first_.FindWindowOf(L"#32770") == nullptr; }, 10s));
  EXPECT_TRUE(title_has({L"b.jpg", L"2/3"}));
}

// An animated GIF plays its three colours in turn, each for about its delay, round and round; the
// rotation commands leave it as it is.
TEST_F(ViewerTest, AnAnimatedGifPlaysEachFrameForItsDelayAndIsNotTurned) {
  Start(Quoted(Place(L"anim_rgb.gif", L"动画.gif")));
  ASSERT_TRUE(window_.WaitForTitle([](const std::wstring& t) { return Contains(t, L"动画.gif ( 400x300"); }));
  const std::uint32_t colours[] = {0xe02020, 0x20c020, 0x2020e0};
  const std::chrono::milliseconds delays[] = {200ms, 400ms, 100ms};
  const auto frame_of = [&](const Pixels& shot) {
    if (!Painted(shot)) return -1;
    for (int i = 0; i < 3; ++i)
      if (IsNear(shot.at(shot.width / 2, shot.height / 2), colours[i], 30)) return i;
    return -1;
  };
  // Each change of colour on screen and when it was seen, until two rounds have passed.
  struct Change {
    int frame;
    std::chrono::steady_clock::time_point at;
  };
  std::vector<Change> changes;
  PumpUntil([&] {
    const int frame = frame_of(window_.Capture());
    if (frame >= 0 && (changes.empty() || changes.back().frame != frame))
      changes.push_back({frame, std::chrono::steady_clock::now()});
    return changes.size() >= 8;
  }, 15s);
  ASSERT_GE(changes.size(), 8u) << "the colours keep changing";
  std::chrono::milliseconds longest_blue{0}, shortest_green{10s};
  for (size_t i = 1; i < changes.size(); ++i) {
    EXPECT_EQ(changes[i].frame, (changes[i - 1].frame + 1) % 3) << "red, green, blue, in turn: change " << i;
    if (i + 1 == changes.size()) break;
    // How long the colour that came at change i stayed, as captures saw it: generous slack for a busy machine.
    const auto stayed = std::chrono::duration_cast<std::chrono::milliseconds>(changes[i + 1].at - changes[i].at);
    const int frame = changes[i].frame;
    EXPECT_NEAR(stayed.count(), delays[frame].count(), 200) << "frame " << frame << " at change " << i;
    if (frame == 2) longest_blue = std::max(longest_blue, stayed);
    if (frame == 1) shortest_green = std::min(shortest_green, stayed);
  }
  EXPECT_GT(shortest_green, longest_blue) << "400 ms outlast 100 ms";

  // What Ctrl+L and Ctrl+R send: an animation is never turned.
  const std::wstring title = window_.Title();
  const auto picture_box = [](const Pixels& shot) { return BoundingBox(shot, [](std::uint32_t px) { return !IsCanvas(px); }); };
  const RECT before = picture_box(window_.Capture());
  EXPECT_GT(before.right - before.left, before.bottom - before.top) << "wider than high";
  for (WPARAM command : {main_view::ID_ROTATE_LEFT, main_view::ID_ROTATE_RIGHT}) {
    PostMessageW(window_.main(), WM_COMMAND, command, 0);
    ASSERT_TRUE(window_.Flush());
    EXPECT_EQ(window_.Title(), title);
    const Pixels shot = window_.Capture();
    const RECT after = picture_box(shot);
    EXPECT_TRUE(EqualRect(&before, &after)) << "the same place and shape";
    EXPECT_GE(frame_of(shot), 0) << "one of its frames";
  }
}

// Turning to the next picture while an animation's frames are still being composed: once the next
// picture is on screen, nothing of the animation comes back.
TEST_F(ViewerTest, TheNextPictureShowsNoLateFrameOfAnAnimation) {
  Place(L"anim_long.gif", L"a.gif");
  Place(L"pages\\p10.png", L"b.png");
  Start(Quoted(pictures_.File(L"a.gif")));
  ASSERT_TRUE(window_.WaitForTitle([](const std::wstring& t) { return Contains(t, L"a.gif") && Contains(t, L"1/2"); }));
  const auto count = [](const Pixels& shot, std::uint32_t rgb) {
    return CountNear(shot, RECT{0, 0, shot.width, shot.height}, rgb, 40);
  };
  // A moving square on the yellow screen: frames after the first are playing.
  const Pixels playing = WaitForShot([&](const Pixels& shot) { return count(shot, 0xe020e0) > 100; });
  ASSERT_GT(count(playing, 0xe020e0), 100);
  window_.Key(VK_RIGHT);
  ASSERT_TRUE(window_.WaitForTitle([](const std::wstring& t) { return Contains(t, L"b.png ( 400x300"); }));
  const auto shows_next = [&] {
    const Pixels shot = window_.Capture();
    return Painted(shot) && IsNear(shot.at(shot.width / 2, shot.height / 2), 0x3030c0, 24) &&
           count(shot, 0xe0e020) == 0 && count(shot, 0xe020e0) == 0;
  };
  ASSERT_TRUE(PumpUntil(shows_next));
  // Late frames would show within this: the animation's frames come every 50 ms.
  const auto until = std::chrono::steady_clock::now() + 1500ms;
  while (std::chrono::steady_clock::now() < until) {
    ASSERT_TRUE(shows_next()) << "nothing of the animation";
    ASSERT_TRUE(Contains(window_.Title(), L"b.png"));
    PumpUntil([] { return false; }, 50ms);
  }
}

// The conversion command opens its box for pictures it can convert and the notice for a GIF; the about
// command opens the About box, once however often it is asked for.
TEST_F(ViewerTest, TheConversionAndAboutCommandsOpenTheirBoxes) {
  const std::wstring png = Place(L"pages\\p2.png", L"a.png"), webp = Place(L"page.webp", L"b.webp"),
                     gif = Place(L"page.gif", L"c.gif");
  Start(Quoted(png));
  ASSERT_TRUE(window_.WaitForTitle([](const std::wstring& t) { return Contains(t, L"a.png") && Contains(t, L"1/3"); }));
  const auto opens = [&](const wchar_t* window_class) {
    HWND box = nullptr;
    PumpUntil([&] { return (box = first_.FindWindowOf(window_class)) != nullptr; }, 10s);
    return box;
  };
  const auto closes = [&](HWND box) {
    PostMessageW(box, WM_KEYDOWN, VK_ESCAPE, 0);
    return PumpUntil([&] { return !IsWindow(box); }, 10s);
  };
  struct Case {
    const std::wstring* path;
    const wchar_t* name;
    const wchar_t* window_class;
    const wchar_t* screenshot;
  };
  const Case cases[] = {{&png, L"a.png", L"VistromaConvertBox", L"screen_convert_png.png"},
                        {&webp, L"b.webp", L"VistromaConvertBox", L"screen_convert_webp.png"},
                        {&gif, L"c.gif", L"VistromaMessageBox", L"screen_convert_gif.png"}};
  for (const Case& c : cases) {
    const std::wstring name = c.name;
    if (c.path != &png) window_.Key(VK_RIGHT);  // the next in the folder
    ASSERT_TRUE(window_.WaitForTitle([&](const std::wstring& t) { return Contains(t, name + L" ( 400x300"); }))
        << std::string(name.begin(), name.end());
    PostMessageW(window_.main(), WM_COMMAND, 20014, 0);  // as the toolbar's button sends it
    HWND box = opens(c.window_class);
    ASSERT_NE(box, nullptr) << std::string(name.begin(), name.end());
    const Pixels shot = WaitForPanel(box);
    EXPECT_GT(shot.width, 0) << "drawn on the display: " << std::string(name.begin(), name.end());
    Screenshot(c.screenshot, shot);
    EXPECT_TRUE(closes(box));
  }

  PostMessageW(window_.main(), WM_COMMAND, 21801, 0);
  HWND about = opens(L"VistromaAboutBox");
  ASSERT_NE(about, nullptr);
  Screenshot(L"screen_about.png", WaitForPanel(about));
  // Asked again while it is open: no second box. A zoom asked for after it shows in the title once the
  // window has handled both.
  const int before = Percent();
  PostMessageW(window_.main(), WM_COMMAND, 21801, 0);
  PostMessageW(window_.main(), WM_COMMAND, 20003, 0);
  EXPECT_TRUE(window_.WaitForTitle([&](const std::wstring& t) { return TitleZoomPercent(t) > before; }));
  EXPECT_EQ(WindowsOf(first_.pid(), L"VistromaAboutBox").size(), 1u);
  EXPECT_TRUE(closes(about));
}

// Converting as a user does: the box from the command, the list opened, JPEG chosen, the conversion
// started; the converter beside the program writes the picture next to the original.
TEST_F(ViewerTest, ConvertingAPngWritesTheJpegBesideIt) {
  const std::wstring png = Place(L"pages\\p2.png", L"转换.png");
  const std::wstring jpeg = pictures_.File(L"转换.jpg");
  Start(Quoted(png));
  ASSERT_TRUE(window_.WaitForTitle([](const std::wstring& t) { return Contains(t, L"转换.png ( 400x300"); }));
  PostMessageW(window_.main(), WM_COMMAND, 20014, 0);
  HWND box = nullptr;
  ASSERT_TRUE(PumpUntil([&] { return (box = first_.FindWindowOf(L"VistromaConvertBox")) != nullptr; }, 10s));
  ASSERT_GT(WaitForPanel(box).width, 0);
  ClickAt(box, {230, 119});  // the drop-down of targets
  HWND list = nullptr;
  ASSERT_TRUE(PumpUntil([&] { return (list = first_.FindWindowOf(L"VistromaConvertList")) != nullptr; }, 10s));
  ClickAt(list, {60, 17});  // its first row: JPEG, for a PNG
  ASSERT_TRUE(PumpUntil([&] { return !IsWindowVisible(list); }, 10s)) << "the list closes on the choice";
  ClickAt(box, {280, 192});  // "开始转换"
  EXPECT_TRUE(PumpUntil([&] { return !IsWindow(box); }, 10s)) << "the box closes";
  ASSERT_TRUE(PumpUntil([&] { return GetFileAttributesW(jpeg.c_str()) != INVALID_FILE_ATTRIBUTES; }, 10s));
  const std::vector<std::uint8_t> bytes = ReadBytes(jpeg);
  ASSERT_GE(bytes.size(), 4u);
  EXPECT_EQ(bytes[0], 0xFF);
  EXPECT_EQ(bytes[1], 0xD8) << "a JPEG";
  EXPECT_EQ(bytes[bytes.size() - 2], 0xFF);
  EXPECT_EQ(bytes[bytes.size() - 1], 0xD9) << "whole";
}

namespace {

// A cell of a sprite sheet: which face and which state a button shows.
struct Cell {
  int column = -1, row = -1;
};

// The cell of the sheet (cut in cells of the button's size) that, drawn over the canvas, matches what
// the display shows in the button's rectangle of a capture; none when no cell comes close.
Cell ShownCell(const Pixels& shot, const RECT& button, const Pixels& sheet) {
  const int w = button.right - button.left, h = button.bottom - button.top;
  if (w <= 0 || h <= 0 || sheet.width < w || button.left < 0 || button.top < 0 || button.right > shot.width ||
      button.bottom > shot.height)
    return {};
  Cell best;
  long long best_difference = -1;
  for (int row = 0; row < sheet.height / h; ++row)
    for (int column = 0; column < sheet.width / w; ++column) {
      long long difference = 0;
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          const std::uint32_t s = sheet.at(column * w + x, row * h + y), d = shot.at(button.left + x, button.top + y);
          const int alpha = static_cast<int>(s >> 24);
          for (int shift : {0, 8, 16}) {
            const int over = static_cast<int>((s >> shift) & 0xFF) + (255 - alpha) * static_cast<int>((kCanvas >> shift) & 0xFF) / 255;
            difference += std::abs(over - static_cast<int>((d >> shift) & 0xFF));
          }
        }
      if (best_difference < 0 || difference < best_difference) best_difference = difference, best = {column, row};
    }
  // Close: on average within a few levels per channel (blending rounds differently from this sum).
  return best_difference <= static_cast<long long>(w) * h * 3 * 4 ? best : Cell{};
}

constexpr int kNormal = 0, kDisabled = 2;

}  // namespace

// Drives the toolbar, the menu button and the menus of the viewer under test; positions come from the
// toolbar's layout rules and from the menus' layouts, read from the installed package.
class ViewerControlsTest : public ViewerTest {
 protected:
  void SetUp() override {
    ViewerTest::SetUp();
    toolbar_sheet_ = LoadPicture(install_.folder() + L"resources\\toolbar.png");
    menu_sheet_ = LoadPicture(install_.folder() + L"resources\\wnd_menu.png");
    ASSERT_GT(toolbar_sheet_.width, 0);
    ASSERT_GT(menu_sheet_.width, 0);
    ASSERT_TRUE(ui_toolkit::CToolkit::Get().Initialise(GetModuleHandleW(nullptr), install_.folder() + L"resources",
                                                       L"res.zip"));
  }
  void TearDown() override {
    ui_toolkit::CToolkit::Get().Shutdown();
    ViewerTest::TearDown();
  }
  [[nodiscard]] RECT ButtonRect(WORD command) const {
    RECT client{};
    GetClientRect(window_.toolbar(), &client);
    return main_view::ToolbarButtonRect(client.right, command);
  }
  [[nodiscard]] Cell ToolbarCell(const Pixels& shot, WORD command) const {
    return ShownCell(shot, ButtonRect(command), toolbar_sheet_);
  }
  // True once every button shows the row the test wants for it.
  bool WaitForToolbar(const std::function<bool(WORD command, const Cell& cell)>& wanted) {
    return PumpUntil([&] {
      const Pixels shot = ViewerWindow::CaptureOf(window_.toolbar());
      for (const main_view::ToolbarButtonSpec& b : main_view::kToolbarButtons)
        if (!wanted(b.command, ToolbarCell(shot, b.command))) return false;
      return true;
    }, 10s);
  }
  bool WaitForButton(WORD command, int column, std::initializer_list<int> rows) {
    return PumpUntil([&] {
      const Cell cell = ToolbarCell(ViewerWindow::CaptureOf(window_.toolbar()), command);
      return cell.column == column && std::find(rows.begin(), rows.end(), cell.row) != rows.end();
    }, 10s);
  }
  void ClickButton(WORD command) {
    const RECT r = ButtonRect(command);
    ViewerWindow::ClickIn(window_.toolbar(), {(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  }
  // The menu button's cell: 0 normal, 1 hover, 2 pressed or checked.
  [[nodiscard]] int MenuButtonCell() const {
    return ShownCell(ViewerWindow::CaptureOf(window_.menubar()), RECT{0, 0, 30, 30}, menu_sheet_).column;
  }
  static RECT WorkArea(HWND window) {
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &info);
    return info.rcWork;
  }
  // True once the menu, captured into shot, shows each item's icon dark (enabled) or light (disabled) as
  // wanted, in order.
  bool WaitForItems(HWND menu, const ui_toolkit::LayoutDocument& layout, const std::vector<bool>& enabled,
                    Pixels& shot) {
    const ui_toolkit::CControlUI* list = layout.root->Find(L"list_menu");
    RECT r{};
    GetWindowRect(menu, &r);
    return list && PumpUntil([&] {
      shot = CaptureScreen(r);
      if (shot.width != layout.window.size.cx || shot.height != layout.window.size.cy) return false;
      for (size_t i = 0; i < enabled.size() && i < list->children().size(); ++i) {
        const ui_toolkit::Rect& item = list->children()[i]->rect;
        if (!IsNear(shot.at(item.right - 6, item.top + 4), 0xFFFFFF, 12)) return false;  // the menu's white
        int darkest = 255;  // the brightest channel of the darkest pixel
        for (int y = item.top + 8; y < item.top + 30; ++y)
          for (int x = item.left + 12; x < item.left + 32; ++x) {
            const std::uint32_t px = shot.at(x, y);
            darkest = std::min<int>(darkest, std::max({px & 0xFF, (px >> 8) & 0xFF, (px >> 16) & 0xFF}));
          }
        if ((darkest < 0x80) != enabled[i]) return false;
      }
      return true;
    }, 10s);
  }

  Pixels toolbar_sheet_, menu_sheet_;
};

TEST_F(ViewerControlsTest, TheToolbarsNextButtonTurnsThePageAndTheEndsOfTheFolderDisableTheirButtons) {
  for (const wchar_t* name : {L"p1.png", L"p2.png", L"p10.png"}) Place(std::wstring(L"pages\\") + name, name);
  Start(Quoted(pictures_.File(L"p1.png")));
  ASSERT_TRUE(window_.WaitForTitle([](const std::wstring& t) { return Contains(t, L"p1.png") && Contains(t, L"1/3"); }));
  // The first picture, the folder known: no wrap-around, so previous is off; everything else is on
  // except the location, which this picture has none of.
  EXPECT_TRUE(WaitForToolbar([](WORD command, const Cell& cell) {
    const bool off = command == main_view::ID_PREVIOUS || command == main_view::ID_LOCATION;
    return cell.row == (off ? kDisabled : kNormal);
  })) << "first picture";
  Screenshot(L"toolbar_bottom.png", CaptureScreen([&] {
    RECT r{};
    GetClientRect(window_.main(), &r);
    MapWindowPoints(window_.main(), nullptr, reinterpret_cast<POINT*>(&r), 2);
    return r;
  }()));

  ClickButton(main_view::ID_NEXT);
  EXPECT_TRUE(window_.WaitForTitle([](const std::wstring& t) { return Contains(t, L"p2.png") && Contains(t, L"2/3"); }));
  EXPECT_TRUE(WaitForButton(main_view::ID_PREVIOUS, 3, {0, 1})) << "previous on again";
  ClickButton(main_view::ID_NEXT);
  EXPECT_TRUE(window_.WaitForTitle([](const std::wstring& t) { return Contains(t, L"p10.png") && Contains(t, L"3/3"); }));
  EXPECT_TRUE(WaitForButton(main_view::ID_NEXT, 4, {kDisabled})) << "the last picture";
  ClickButton(main_view::ID_PREVIOUS);
  EXPECT_TRUE(window_.WaitForTitle([](const std::wstring& t) { return Contains(t, L"p2.png") && Contains(t, L"2/3"); }));
}

TEST_F(ViewerControlsTest, WithoutAPictureEveryButtonIsOffAndTheToolbarDocksOnTopOrAtTheBottom) {
  Start(L"");
  EXPECT_TRUE(WaitForToolbar([](WORD, const Cell& cell) { return cell.row == kDisabled; }));
  const auto toolbar_top = [&] {
    RECT toolbar{}, client{};
    GetWindowRect(window_.toolbar(), &toolbar);
    GetClientRect(window_.main(), &client);
    MapWindowPoints(window_.main(), nullptr, reinterpret_cast<POINT*>(&client), 2);
    return std::pair<int, int>{toolbar.top - client.top, client.bottom - toolbar.bottom};
  };
  EXPECT_EQ(toolbar_top().second, 2) << "docked at the bottom, two pixels above the edge";
  PostMessageW(window_.main(), WM_COMMAND, main_view::ID_TOOLBAR_TOP, 0);
  EXPECT_TRUE(PumpUntil([&] { return toolbar_top().first == 33; }, 10s)) << "under the caption strip";
  EXPECT_TRUE(WaitForToolbar([](WORD, const Cell& cell) { return cell.row == kDisabled; })) << "drawn there";
  RECT client{};
  GetClientRect(window_.main(), &client);
  MapWindowPoints(window_.main(), nullptr, reinterpret_cast<POINT*>(&client), 2);
  Screenshot(L"toolbar_top.png", CaptureScreen(client));
  PostMessageW(window_.main(), WM_COMMAND, main_view::ID_TOOLBAR_BOTTOM, 0);
  EXPECT_TRUE(PumpUntil([&] { return toolbar_top().second == 2; }, 10s));
}

TEST_F(ViewerControlsTest, AnAnimatedGifTurnsOffOnlyTheRotateButtons) {
  Start(Quoted(Place(L"anim_rgb.gif", L"动画.gif")));
  ASSERT_TRUE(window_.WaitForTitle([](const std::wstring& t) { return Contains(t, L"动画.gif"); }));
  EXPECT_TRUE(WaitForToolbar([](WORD command, const Cell& cell) {
    const bool off = command == main_view::ID_ROTATE_LEFT || command == main_view::ID_ROTATE_RIGHT ||
                     command == main_view::ID_PREVIOUS || command == main_view::ID_NEXT ||
                     command == main_view::ID_LOCATION;  // alone in its folder, without a location
    return cell.row == (off ? kDisabled : kNormal);
  }));
}

TEST_F(ViewerControlsTest, AWheelZoomFlipsTheFitButtonsFaceAndItsClickGoesBackToFit) {
  Config(L"mouse_wheel_action", L"1");
  Config(L"show_wheel_favorite", L"0");
  Start(Quoted(Place(L"photo.jpg", L"a.jpg")));
  const Pixels shot = WaitForPicture();
  ASSERT_GT(shot.width, 0);
  const int fit = Percent();
  ASSERT_TRUE(WaitForButton(main_view::ID_FIT_ACTUAL, main_view::kFitFaceColumn, {0, 1})) << "at fit: offers 1:1";
  window_.Wheel({shot.width / 2, shot.height / 2}, 120);
  ASSERT_TRUE(window_.WaitForTitle([fit](const std::wstring& t) { return TitleZoomPercent(t) > fit; }));
  EXPECT_TRUE(WaitForButton(main_view::ID_FIT_ACTUAL, main_view::kActualFaceColumn, {0, 1})) << "zoomed: offers fit";
  ClickButton(main_view::ID_FIT_ACTUAL);
  EXPECT_TRUE(window_.WaitForTitle([fit](const std::wstring& t) { return TitleZoomPercent(t) == fit; }));
  EXPECT_TRUE(WaitForButton(main_view::ID_FIT_ACTUAL, main_view::kFitFaceColumn, {0, 1}));
}

TEST_F(ViewerControlsTest, TheMenuButtonOpensTheMainMenuUnderItAndAlwaysOnTopIsChosenThere) {
  Start(Quoted(Place(L"photo.jpg", L"a.jpg")));
  ASSERT_GT(WaitForPicture().width, 0);
  const auto layout = MenuLayout(L"menu.xml");
  ASSERT_NE(layout, nullptr);
  ui_toolkit::CControlUI* list = layout->root->Find(L"list_menu");
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->children().size(), 7u);
  const auto open = [&] {
    ViewerWindow::ClickIn(window_.menubar(), {15, 15});
    return WaitForMenu(L"VistromaMainMenu");
  };
  const bool topmost_before = (GetWindowLongPtrW(window_.main(), GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
  ASSERT_FALSE(topmost_before);

  HWND menu = open();
  ASSERT_NE(menu, nullptr);
  RECT bar{}, placed{};
  GetWindowRect(window_.menubar(), &bar);
  GetWindowRect(menu, &placed);
  const RECT expected = main_view::PlaceMainMenu(bar, WorkArea(window_.main()));
  EXPECT_EQ(placed.left, expected.left);
  EXPECT_EQ(placed.top, expected.top) << "under the menu button";
  EXPECT_TRUE(PumpUntil([&] { return MenuButtonCell() == 2; }, 10s)) << "the button shows checked";

  // Over the wheel item its submenu opens beside the list, white where the window was see-through.
  const ui_toolkit::CControlUI* wheel_item = list->children()[3].get();
  ViewerWindow::MoveIn(menu, Centre(wheel_item->rect));
  const RECT sub = main_view::PlaceWheelSubmenu({list->rect.left, list->rect.top, list->rect.right, list->rect.bottom},
                                                placed.left + list->rect.left, WorkArea(window_.main()).left);
  Pixels shot;
  EXPECT_TRUE(PumpUntil([&] {
    shot = CaptureScreen(placed);
    return shot.width > 0 && CountNear(shot, RECT{sub.left + 4, sub.top + 4, sub.right - 4, sub.bottom - 4}, 0xFFFFFF, 12) >
                                 (sub.right - sub.left - 8) * (sub.bottom - sub.top - 8) / 2;
  }, 10s)) << "the submenu shows";
  Screenshot(L"main_menu.png", shot);

  ViewerWindow::ClickIn(menu, Centre(list->children()[2]->rect));  // always on top
  EXPECT_TRUE(PumpUntil([&] { return (GetWindowLongPtrW(window_.main(), GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; }, 10s));
  EXPECT_TRUE(Closes(menu)) << "the choice closes the menu";
  EXPECT_TRUE(PumpUntil([&] { return MenuButtonCell() != 2; }, 10s)) << "and the button is no longer checked";

  // Opened again it shows always on top checked, and nothing else (the wheel's use not chosen yet).
  menu = open();
  ASSERT_NE(menu, nullptr);
  GetWindowRect(menu, &placed);
  const auto check_mark = [&](const Pixels& p, const ui_toolkit::Rect& item) {
    return CountNear(p, RECT{item.left + 12, item.top + 8, item.left + 32, item.top + 28}, 0xFB7414, 40) > 10;
  };
  EXPECT_TRUE(PumpUntil([&] {
    const Pixels p = CaptureScreen(placed);
    return p.width > 0 && IsNear(p.at(list->rect.right - 6, list->rect.top + 6), 0xFFFFFF, 12) &&
           check_mark(p, list->children()[2]->rect) && !check_mark(p, list->children()[1]->rect);
  }, 10s)) << "the check mark by always on top";

  // Esc closes it without a command: the window stays on top, as nothing toggled it.
  PostMessageW(menu, WM_KEYDOWN, VK_ESCAPE, 0);
  EXPECT_TRUE(Closes(menu));
  ASSERT_TRUE(window_.Flush());
  EXPECT_NE(GetWindowLongPtrW(window_.main(), GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
  EXPECT_TRUE(PumpUntil([&] { return MenuButtonCell() != 2; }, 10s));

  // So does a click elsewhere, which takes the focus from it.
  menu = open();
  ASSERT_NE(menu, nullptr);
  RECT view{};
  GetWindowRect(window_.view(), &view);
  SetCursorPos((view.left + view.right) / 2, (view.top + view.bottom) / 2);
  INPUT click[2] = {};
  click[0].type = click[1].type = INPUT_MOUSE;
  click[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  click[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
  SendInput(2, click, sizeof(INPUT));
  EXPECT_TRUE(Closes(menu));
  ASSERT_TRUE(window_.Flush());
  EXPECT_NE(GetWindowLongPtrW(window_.main(), GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
}

TEST_F(ViewerControlsTest, TheContextMenuOpensAtTheCursorAndOffersWhatThePictureAndItsFileAllow) {
  const std::wstring path = Place(L"photo.jpg", L"右键.jpg");
  Start(Quoted(path));
  const Pixels picture = WaitForPicture();
  ASSERT_GT(picture.width, 0);
  const auto layout = MenuLayout(L"context_menu.xml");
  ASSERT_NE(layout, nullptr);
  ui_toolkit::CControlUI* list = layout->root->Find(L"list_menu");
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->children().size(), 10u);
  const auto open_at = [&](POINT at) {
    window_.RightClick(at);
    return WaitForMenu(L"VistromaContextMenu");
  };

  // Near the view's bottom: the menu's bottom lands on the view's bottom edge.
  const POINT low{picture.width / 3, picture.height - 20};
  HWND menu = open_at(low);
  ASSERT_NE(menu, nullptr);
  POINT cursor = low;
  ClientToScreen(window_.view(), &cursor);
  RECT view{}, placed{};
  GetWindowRect(window_.view(), &view);
  GetWindowRect(menu, &placed);
  const RECT expected = main_view::PlaceContextMenu(cursor, view, WorkArea(window_.main()));
  EXPECT_EQ(placed.left, expected.left);
  EXPECT_EQ(placed.top, expected.top);
  EXPECT_EQ(placed.bottom, view.bottom) << "on the view's bottom edge";
  Pixels shot;
  EXPECT_TRUE(WaitForItems(menu, *layout, std::vector<bool>(10, true), shot)) << "a picture whose file exists: everything";
  Screenshot(L"context_menu.png", shot);
  PostMessageW(menu, WM_KEYDOWN, VK_ESCAPE, 0);
  EXPECT_TRUE(Closes(menu));

  // The file deleted behind the viewer's back: delete, show in folder, print, wallpaper and information
  // go off; copy, save as and the fit item stay.
  ASSERT_TRUE(DeleteFileW(path.c_str()));
  menu = open_at({picture.width / 3, picture.height / 3});
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(WaitForItems(menu, *layout, {true, true, false, false, false, true, true, true, false, false}, shot));
  // Its fit item, chosen, shows the picture at 1:1.
  ViewerWindow::ClickIn(menu, Centre(list->children()[6]->rect));
  EXPECT_TRUE(window_.WaitForTitle([](const std::wstring& t) { return TitleZoomPercent(t) == 100; }));
  EXPECT_TRUE(Closes(menu));
}

TEST_F(ViewerControlsTest, WithoutAPictureTheContextMenuOffersOnlyOpenAndFullScreen) {
  Start(L"");
  ASSERT_GT(WaitForShot(Painted).width, 0);
  const auto layout = MenuLayout(L"context_menu.xml");
  ASSERT_NE(layout, nullptr);
  ui_toolkit::CControlUI* list = layout->root->Find(L"list_menu");
  ASSERT_NE(list, nullptr);
  window_.RightClick({40, 40});
  HWND menu = WaitForMenu(L"VistromaContextMenu");
  ASSERT_NE(menu, nullptr);
  Pixels shot;
  EXPECT_TRUE(WaitForItems(menu, *layout, {true, false, false, false, false, false, false, true, false, false}, shot));
  Screenshot(L"context_menu_empty.png", shot);
  // A click on a disabled item chooses nothing: the menu stays. The pointer then moved over the open item
  // shows its hover colour once the menu has handled the click before it.
  ViewerWindow::ClickIn(menu, Centre(list->children()[1]->rect));
  const ui_toolkit::Rect& open_item = list->children()[0]->rect;
  ViewerWindow::MoveIn(menu, Centre(open_item));
  EXPECT_TRUE(PumpUntil([&] {
    RECT r{};
    GetWindowRect(menu, &r);
    const Pixels now = CaptureScreen(r);
    return now.width > 0 && IsNear(now.at(open_item.right - 6, open_item.top + 4), 0xFFF4EB, 4);
  }, 10s));
  EXPECT_TRUE(IsWindow(menu));
  PostMessageW(menu, WM_KEYDOWN, VK_ESCAPE, 0);
  EXPECT_TRUE(Closes(menu));
}
