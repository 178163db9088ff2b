#include "app/tormave_app.h"

#include <commctrl.h>

#include "app/app_config.h"
#include "app/app_paths.h"
#include "app/command_line.h"
#include "app/crash_report.h"
#include "app/data_folders.h"
#include "app/language.h"
#include "app/launch_dispatch.h"
#include "app/my_log.h"
#include "app/process_control.h"
#include "app/stat_client.h"
#include "basic_lib/launch_profile.h"
#include "basic_lib/scoped_handle.h"
#include "basic_lib/singleton.h"
#include "image/colour_transform.h"
#include "image/first_picture_warmup.h"
#include "image/thumbnail_cache.h"
#include "image/wic_factory.h"
#include "ipc/ipc_message_mgr.h"
#include "ipc/log_utils.h"
#include "main_view/main_dlg.h"
#include "main_view/view_services.h"
#include "popup_dialog/message_box.h"
#include "ui_toolkit/toolkit.h"

namespace app {

namespace {

// The language pack names the program; a missing pack leaves the product name.
std::wstring ApplicationName() {
  std::wstring name = GetLanguageString(L"app", L"NAME");
  return name.empty() ? L"Vistroma" : name;
}

}  // namespace

CTormaveApp::CTormaveApp() : CWinApp(ApplicationName()) {}

CTormaveApp::~CTormaveApp() {
  services_.reset();
  always_receiver_.reset();
  receiver_.reset();
  com_.reset();
  gdiplus_.reset();
}

HWND CTormaveApp::CurrentMainWindow() const { return main_dlg_ ? main_dlg_->hwnd() : nullptr; }

bool CTormaveApp::HandUpdateToTray() {
  // The update guard is created by the updater; this launch only looks whether it is there, clearing the
  // last error first as MutexExists does.
  basic_lib::ScopedKernelHandle(CreateMutexW(nullptr, FALSE, nullptr)).reset();
  const basic_lib::ScopedKernelHandle guard(OpenMutexW(MUTEX_MODIFY_STATE, FALSE, kUpdateGuardMutex));
  const DWORD error = GetLastError();
  if (error == ERROR_ALREADY_EXISTS || error == ERROR_ACCESS_DENIED) return true;
  return LaunchTray(command_line() + L" --need-upgrade-privilege-now --entry=main");
}

void CTormaveApp::UpdateReceivers(bool only_one_instance) {
  const auto main_window = [this] { return CurrentMainWindow(); };
  if (only_one_instance) {
    if (!receiver_) {
      receiver_ = std::make_unique<ipc::CIPCReceiver>(main_window);
      if (!receiver_->Create()) receiver_.reset();
    }
  } else {
    receiver_.reset();
  }
  if (!always_receiver_) {
    always_receiver_ = std::make_unique<ipc::CIPCAlwaysReceiver>(main_window);
    if (!always_receiver_->Create()) always_receiver_.reset();
  }
}

bool CTormaveApp::InitInstance() {
  com_ = std::make_unique<FCAutoInitializeCOM>();
  gdiplus_ = std::make_unique<FCAutoInitGDIPlus>();
  image::CreateImagingFactory();
  basic_lib::MarkLaunchStage(basic_lib::LaunchStage::kPlatform);

  CCommandLine::Get().Parse(command_line());
  if (!LaunchDispatch()) return false;

  if (IsUpdatePending() && HandUpdateToTray()) return false;
  // This copy shows a window: the first picture's frame is made while the window is.
  warmup_ = std::make_unique<image::CFirstPictureWarmup>(CCommandLine::Get().GetFileToOpen());

  InstallCrashFilter();
  SetCrashReportInfo(L"vistromamain", 0);

  INITCOMMONCONTROLSEX controls{sizeof(controls), 0xFF};
  InitCommonControlsEx(&controls);

  ui_toolkit::CToolkit::Get().SetTextSource(GetLanguageStringOrEnglish);
  if (!ui_toolkit::CToolkit::Get().Initialise(instance(), GetExeFolder() + L"resources", L"res.zip")) {
    // Without the package nothing but the box carried inside the program can be shown.
    popup_dialog::ShowMessageBox(nullptr, L"图片查看失败，请重新下载看图软件", popup_dialog::kMsgBoxOk, L"left", true);
    ExitProcess(static_cast<UINT>(-1));
  }

  UpdateReceivers(CAppConfig::Get().only_one_instance != 0);

  if (!main_view::CTormaveDlg::RegisterWindowClass(instance())) return false;
  services_ = std::make_unique<main_view::ViewServices>(CAppConfig::Get());
  services_->SetSingleInstanceSwitch([this](bool on) { UpdateReceivers(on); });
  main_view::CTormaveDlg dlg(*services_);
  main_dlg_ = &dlg;
  dlg.Create();
  basic_lib::MarkLaunchStage(basic_lib::LaunchStage::kWindowCreated);
  set_main_window(dlg.hwnd());
  dlg.DoModal();
  main_dlg_ = nullptr;
  set_main_window(nullptr);
  return false;
}

int CTormaveApp::ExitInstance() {
  // The folder scan, the preloads and the picture's work end before what they use goes.
  services_.reset();
  warmup_.reset();
  CleanTempFiles();
  basic_lib::CSingletonT<image::CThumbnailCache>::DestroyIfCreated();
  image::ReleaseColourTransforms();
  image::ReleaseImagingFactory();
  // The toolkit's pictures are GDI+ bitmaps.
  basic_lib::CSingletonT<ui_toolkit::CToolkit>::DestroyIfCreated();
  gdiplus_.reset();
  com_.reset();
  // The other process-wide objects, each once, in this order; the settings were saved with the window.
  basic_lib::CSingletonT<CStatWrapper>::DestroyInstance();
  basic_lib::CSingletonT<CStatSender>::DestroyIfCreated();
  basic_lib::CSingletonT<ipc::CIPCMessageMgr>::DestroyInstance();
  basic_lib::CSingletonT<CMyLog>::DestroyInstance();
  basic_lib::CSingletonT<ipc::LoggerImpl>::DestroyIfCreated();
  basic_lib::CSingletonT<CCommandLine>::DestroyInstance();
  basic_lib::CSingletonT<CAppConfig>::DestroyInstance();
  return CWinApp::ExitInstance();
}

}  // namespace app
