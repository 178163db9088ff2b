// The layouts' texts in every language pack: each reference resolves, and each text fits its control in the
// control's font. The texts the program sets itself are checked with their windows (the settings' in
// setting_dialog_test.cpp).
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/app_config.h"
#include "tests/popup_dialog/dialog_fixture.h"
#include "tests/popup_dialog/text_fit.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_paths.h"
#include "ui_toolkit/window.h"
#include "ui_toolkit/zip_archive.h"

using ui_toolkit::CControlUI;

namespace {

// Every layout the package ships.
std::vector<std::wstring> Layouts() {
  ui_toolkit::CZipArchive package;
  std::vector<std::wstring> layouts;
  if (!package.OpenFile(test_support::DistDirectory() + L"resources\\res.zip")) return layouts;
  for (const std::wstring& name : package.Names())
    if (name.size() > 4 && name.ends_with(L".xml")) layouts.push_back(name);
  return layouts;
}

void ForEach(CControlUI& c, const std::function<void(CControlUI&)>& visit) {
  visit(c);
  for (const auto& child : c.children()) ForEach(*child, visit);
}

// The window's texts that do not fit with every control made visible (the program shows the hidden ones
// at times), page by page of its tab layouts.
std::set<std::wstring> TextsThatDoNotFit(ui_toolkit::CWindowUI& window) {
  CControlUI& root = *window.layout().root;
  const ui_toolkit::Size size = window.layout().window.size;
  size_t pages = 1;
  ForEach(root, [&](CControlUI& c) {
    c.visible = true;
    if (c.kind() == ui_toolkit::ControlKind::kTabLayout) pages = std::max(pages, c.children().size());
  });
  std::set<std::wstring> faults;
  for (size_t page = 0; page < pages; ++page) {
    ForEach(root, [&](CControlUI& c) {
      if (c.kind() == ui_toolkit::ControlKind::kTabLayout) c.selected_index = static_cast<int>(page);
    });
    ui_toolkit::ArrangeLayout(root, size.cx, size.cy);
    for (std::wstring& fault : popup_dialog_test::TextsThatDoNotFit(window, root, size.cx)) faults.insert(fault);
  }
  return faults;
}

class LayoutTextsTest : public popup_dialog_test::DialogTest {};

}  // namespace

TEST_F(LayoutTextsTest, EveryTextResolvesAndFitsWithEveryLanguagePack) {
  const std::vector<std::wstring> layouts = Layouts();
  ASSERT_GE(layouts.size(), 15u);
  test_support::TempDir dir{L"layout-texts"};
  const std::wstring ini = dir.File(L"config.ini");
  for (const wchar_t* pack : popup_dialog_test::kLanguagePacks) {
    ASSERT_TRUE(WritePrivateProfileStringW(L"app", L"language_id", pack, ini.c_str()));
    app::CAppConfig config(ini);  // chooses the pack
    ASSERT_EQ(config.language_id, pack);
    for (const std::wstring& layout : layouts) {
      SCOPED_TRACE(testing::Message() << testing::PrintToString(std::wstring(pack) + L" " + layout));
      ui_toolkit::CWindowUI window(layout, L"VistromaLayoutTextsTest");
      ASSERT_NE(window.Create(owner_, WS_POPUP, 0), nullptr);
      ASSERT_EQ(window.dpi(), 96) << "the layouts' own pixels";
      EXPECT_EQ(window.layout().bad_attributes, std::vector<std::wstring>{});
      EXPECT_EQ(TextsThatDoNotFit(window), std::set<std::wstring>{});
    }
  }
}
