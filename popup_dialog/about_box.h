#pragma once
// DlgAbout2: the about box ("about.xml"): the program's version read from the version resource of
// Vistroma.exe in the program's folder, a short notice, and links to the user agreement and the privacy
// agreement, opened in the browser. "cls" (and Esc) closes it with 2.
//
// The main window (command "about"):
//   if (!popup_dialog::DlgAbout2::Current()) popup_dialog::DlgAbout2::Run(hwnd);
// UI thread only.
#include <windows.h>

#include <functional>
#include <string>

#include "ui_toolkit/window.h"

namespace popup_dialog {

inline constexpr wchar_t kUserAgreementUrl[] = L"https://www.vistroma.com/agreement/user.html";
inline constexpr wchar_t kPrivacyAgreementUrl[] = L"https://www.vistroma.com/agreement/privacy.html";

class DlgAbout2 : public ui_toolkit::CWindowUI {
 public:
  // Opens a web address; by default the shell's "open" verb, so the user's browser shows it.
  using OpenLinkFn = std::function<void(HWND owner, const wchar_t* url)>;

  // executable: the file whose version is shown; open_link: how the agreement links are followed.
  explicit DlgAbout2(std::wstring executable = DefaultExecutable(), OpenLinkFn open_link = OpenInBrowser);
  ~DlgAbout2() override;

  // The open about box, so the main window shows at most one.
  [[nodiscard]] static DlgAbout2* Current();
  // Runs the box modally over owner; its close code (2 for "cls"), -1 when it could not be shown.
  static int Run(HWND owner);

  [[nodiscard]] static std::wstring DefaultExecutable();
  static void OpenInBrowser(HWND owner, const wchar_t* url);

 protected:
  void InitWindow() override;
  void Notify(ui_toolkit::TNotifyUI& msg) override;

 private:
  std::wstring executable_;
  OpenLinkFn open_link_;
};

}  // namespace popup_dialog
