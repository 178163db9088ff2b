/*
 * Shows the about box. The constructor stores the instance in a file-level pointer returned by
 * Current, and the destructor clears it only while it still points at that box. Run keeps its box
 * on its own stack for the modal loop, so Current is non-null just while one is open.
 */
#include "popup_dialog/about_box.h"

#include <shellapi.h>

#include "app/app_paths.h"
#include "basic_lib/win32_system.h"
#include "popup_dialog/frameless.h"
#include "ui_toolkit/dialog_runner.h"

namespace popup_dialog {
namespace {

// The code Run returns when the box is closed with "cls".
constexpr int kAboutClosed = 2;
constexpr wchar_t kNotice[] =
    L"本软件受著作权法及国际条约保护，未经许可，不得复制、修改或分发本软件的全部或部分内容。";

DlgAbout2* g_current = nullptr;

}  // namespace

DlgAbout2::DlgAbout2(std::wstring executable, OpenLinkFn open_link)
    : CWindowUI(L"about.xml", L"VistromaAboutBox"), executable_(std::move(executable)),
      open_link_(std::move(open_link)) {
  g_current = this;
}

DlgAbout2::~DlgAbout2() {
  // A newer box may have taken the pointer, so only a box's own entry is cleared.
  if (g_current == this) g_current = nullptr;
}

DlgAbout2* DlgAbout2::Current() { return g_current; }

int DlgAbout2::Run(HWND owner) {
  DlgAbout2 about;
  return ui_toolkit::RunModalDialog(about, owner);
}

std::wstring DlgAbout2::DefaultExecutable() { return app::GetExeFolder() + L"Vistroma.exe"; }

void DlgAbout2::OpenInBrowser(HWND owner, const wchar_t* url) {
  ShellExecuteW(owner, L"open", url, nullptr, nullptr, SW_SHOWNORMAL);
}

void DlgAbout2::InitWindow() {
  // The frame follows the window's owner as given by GW_OWNER.
  MakeFrameless(*this, GetWindow(hwnd(), GW_OWNER));
  if (ui_toolkit::CControlUI* version = FindControl(L"version_desc"))
    SetText(version, L"版本信息：" + basic_lib::GetFileVersionText(executable_));
  if (ui_toolkit::CControlUI* notice = FindControl(L"copyright_desc")) {
    SetText(notice, kNotice);
    SetVisible(notice, true);
  }
}

void DlgAbout2::Notify(ui_toolkit::TNotifyUI& msg) {
  // Only click notifications with a sender are handled.
  if (msg.type != L"click" || !msg.sender) return;
  const std::wstring& name = msg.sender->name;
  // Both links go through open_link_ given at construction (OpenInBrowser by default). "cls"
  // closes with 2, and any other name is ignored.
  if (name == L"license") open_link_(hwnd(), kUserAgreementUrl);
  else if (name == L"privacy") open_link_(hwnd(), kPrivacyAgreementUrl);
  else if (name == L"cls") Close(kAboutClosed);
}

}  // namespace popup_dialog
