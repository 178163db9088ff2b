#pragma once
// CTormaveApp: the viewer's application object. InitInstance decides whether this launch shows a window
// at all (service switches, hand-off to a running copy, a pending update, a missing resource package)
// and then makes the view services and runs the main window on them as the program's main loop;
// ExitInstance releases everything in one fixed order, the process-wide singletons last.
#include <memory>

#include "app/win_app.h"
#include "basic_lib/gdiplus.h"
#include "basic_lib/com_init.h"
#include "image/first_picture_warmup.h"
#include "ipc/instance_receivers.h"

namespace main_view {
class CTormaveDlg;
class ViewServices;
}

namespace app {

// The COM apartment of the UI thread, uninitialised by its owner.
using FCAutoInitializeCOM = basic_lib::FCAutoInitializeCOM;
using FCAutoInitGDIPlus = basic_lib::ScopedGdiplus;

class CTormaveApp : public CWinApp {
 public:
  CTormaveApp();
  ~CTormaveApp() override;

  bool InitInstance() override;
  int ExitInstance() override;

  // Creates or removes the normal receiver as "only one instance" says, and creates the always receiver.
  void UpdateReceivers(bool only_one_instance);

 private:
  [[nodiscard]] bool HandUpdateToTray();
  [[nodiscard]] HWND CurrentMainWindow() const;

  // Released in reverse order by the destructor.
  std::unique_ptr<FCAutoInitGDIPlus> gdiplus_;
  std::unique_ptr<FCAutoInitializeCOM> com_;
  std::unique_ptr<ipc::CIPCReceiver> receiver_;
  std::unique_ptr<ipc::CIPCAlwaysReceiver> always_receiver_;
  std::unique_ptr<image::CFirstPictureWarmup> warmup_;
  std::unique_ptr<main_view::ViewServices> services_;
  main_view::CTormaveDlg* main_dlg_ = nullptr;
};

}  // namespace app
