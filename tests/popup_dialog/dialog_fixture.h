#pragma once
// What every toolkit dialog test stands on: COM, GDI+, the shipped resource package with its texts from the
// current language pack (as the program has them), and an owner window of 900 x 600 at (160, 120) for the
// dialog to centre on. A script a test started is stopped afterwards.
#include <windows.h>
#include <objbase.h>

#include <gtest/gtest.h>

#include "app/language.h"
#include "basic_lib/gdiplus.h"
#include "tests/popup_dialog/dialog_driver.h"
#include "tests/support/test_paths.h"
#include "ui_toolkit/toolkit.h"

namespace popup_dialog_test {

class DialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_HRESULT_SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    ASSERT_TRUE(ui_toolkit::CToolkit::Get().Initialise(GetModuleHandleW(nullptr),
                                                       test_support::DistDirectory() + L"resources", L"res.zip"));
    ui_toolkit::CToolkit::Get().SetTextSource(app::GetLanguageStringOrEnglish);
    owner_ = CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 160, 120, 900, 600, nullptr, nullptr, nullptr,
                             nullptr);
    ASSERT_NE(owner_, nullptr);
  }
  void TearDown() override {
    StopScript();
    if (owner_) DestroyWindow(owner_);
    ui_toolkit::CToolkit::Get().Shutdown();
    CoUninitialize();
  }

  basic_lib::ScopedGdiplus gdiplus_;
  HWND owner_ = nullptr;
};

}  // namespace popup_dialog_test
