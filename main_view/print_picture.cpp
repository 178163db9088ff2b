#include "main_view/print_picture.h"

#include <windows.h>
#include <commdlg.h>
#include <oleauto.h>
#include <process.h>
#include <shlwapi.h>
#include <wrl/client.h>

#include <memory>
#include <string>
#include <vector>

#include "basic_lib/com_init.h"
#include "basic_lib/scoped_handle.h"
#include "basic_lib/system_function.h"
#include "image/format_table.h"
#include "image/image_loader.h"
#include "image/save_image.h"
#include "main_view/print_layout.h"

namespace main_view {
namespace {

using Microsoft::WRL::ComPtr;

// A copy for printing needs no more than this.
constexpr int kPrintCopyQuality = 90;

// An automation object by its programmatic name, started; null where it is not registered.
ComPtr<IDispatch> CreateAutomation(const wchar_t* prog_id) {
  CLSID clsid{};
  ComPtr<IDispatch> object;
  if (FAILED(CLSIDFromProgID(prog_id, &clsid)) ||
      FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_PPV_ARGS(&object))))
    return nullptr;
  if (FAILED(OleRun(object.Get()))) return nullptr;
  return object;
}

// Calls a method by name with the arguments (given in order).
HRESULT CallMethod(IDispatch* object, const wchar_t* name, std::vector<VARIANT> arguments) {
  DISPID id = 0;
  LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
  HRESULT hr = object->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
  if (FAILED(hr)) return hr;
  // IDispatch takes the arguments last first.
  std::vector<VARIANT> reversed(arguments.rbegin(), arguments.rend());
  DISPPARAMS params{reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
  VARIANT result;
  VariantInit(&result);
  hr = object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, &result, nullptr, nullptr);
  VariantClear(&result);
  return hr;
}

// The photo printing wizard with the one file; false when the wizard is not there to show.
bool ShowPhotoPrintingWizard(const std::wstring& path) {
  const ComPtr<IDispatch> dialog = CreateAutomation(L"WIA.CommonDialog");
  const ComPtr<IDispatch> files = CreateAutomation(L"WIA.Vector");
  if (!dialog || !files) return false;
  VARIANT file;
  VariantInit(&file);
  file.vt = VT_BSTR;
  file.bstrVal = SysAllocString(path.c_str());
  VARIANT index;
  VariantInit(&index);
  index.vt = VT_I4;
  index.lVal = 0;
  const HRESULT added = CallMethod(files.Get(), L"Add", {file, index});
  VariantClear(&file);
  if (FAILED(added)) return true;  // the wizard exists but refused the file: nothing more to try
  VARIANT list;
  VariantInit(&list);
  list.vt = VT_DISPATCH;
  list.pdispVal = files.Get();
  (void)CallMethod(dialog.Get(), L"ShowPhotoPrintingWizard", {list});
  return true;
}

// The system print dialog, then the picture fitted to the page.
void PrintWithSystemDialog(const std::wstring& path) {
  PRINTDLGW dialog{};
  dialog.lStructSize = sizeof(dialog);
  dialog.Flags = PD_RETURNDC | PD_NOSELECTION | PD_NOPAGENUMS | PD_USEDEVMODECOPIESANDCOLLATE;
  static const auto print_dialog = basic_lib::SystemFunction<decltype(&PrintDlgW)>(L"comdlg32.dll", "PrintDlgW");
  if (!print_dialog || !print_dialog(&dialog) || !dialog.hDC) return;
  (void)PrintFileOnDc(dialog.hDC, path);
  DeleteDC(dialog.hDC);
  if (dialog.hDevMode) GlobalFree(dialog.hDevMode);
  if (dialog.hDevNames) GlobalFree(dialog.hDevNames);
}

unsigned __stdcall PrintThread(void* argument) {
  const std::unique_ptr<std::wstring> path(static_cast<std::wstring*>(argument));
  basic_lib::FCAutoInitializeCOM com;
  try {
    if (!ShowPhotoPrintingWizard(*path)) PrintWithSystemDialog(*path);
  } catch (...) {
    // The thread ends quietly: printing has no one to report to.
  }
  return 0;
}

}  // namespace

bool PrintFileOnDc(HDC printer, const std::wstring& path) {
  const auto loader = image::OpenImageFile(path);
  if (!loader || !printer) return false;
  const auto [width, height] = image::GetOrientedSize(loader.get());
  const PrintPlace place =
      FitOnPage(width, height, GetDeviceCaps(printer, HORZRES), GetDeviceCaps(printer, VERTRES));
  if (place.width <= 0) return false;
  // Never more pixels than the picture has: the printer's own scaling enlarges.
  const int decode_w = place.width < width ? place.width : width;
  const int decode_h = place.height < height ? place.height : height;
  image::BgraBuffer pixels;
  if (!image::DecodeToPixels(*loader, decode_w, decode_h, true, pixels)) return false;
  image::FlattenOnWhite(pixels);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = pixels.width;
  info.bmiHeader.biHeight = -pixels.height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  const std::wstring name = PathFindFileNameW(path.c_str());
  DOCINFOW document{};
  document.cbSize = sizeof(document);
  document.lpszDocName = name.c_str();
  if (StartDocW(printer, &document) <= 0) return false;
  bool printed = StartPage(printer) > 0;
  if (printed) {
    SetStretchBltMode(printer, HALFTONE);
    // Zero lines drawn is the failure; GDI_ERROR is another.
    const int lines = StretchDIBits(printer, place.left, place.top, place.width, place.height, 0, 0, pixels.width,
                                    pixels.height, pixels.pixels.data(), &info, DIB_RGB_COLORS, SRCCOPY);
    printed = lines > 0;
    printed = EndPage(printer) > 0 && printed;
  }
  if (printed) {
    printed = EndDoc(printer) > 0;
  } else {
    AbortDoc(printer);
  }
  return printed;
}

void PrintPicture(image::CCurrentPicture& picture, const std::wstring& temp_folder) {
  const std::wstring path = picture.GetPath();
  const auto loader = picture.GetLoader();
  if (!loader || path.empty() || !PathFileExistsW(path.c_str())) return;
  std::wstring file = path;
  if (!image::IsWritableType(image::ClassifyImagePath(path))) {
    // A failed copy leaves the last one, which is printed all the same.
    file = temp_folder + L"tempprint.jpg";
    picture.GetQueue().WaitRunning();
    const auto [width, height] = image::GetOrientedSize(loader.get());
    image::BgraBuffer pixels;
    if (image::DecodeToPixels(*loader, width, height, false, pixels))
      (void)image::SaveImage(pixels, file, image::IMG_JPG, kPrintCopyQuality, {});
  }
  auto* handed = new std::wstring(file);
  const uintptr_t thread = _beginthreadex(nullptr, 0, PrintThread, handed, 0, nullptr);
  if (thread) {
    CloseHandle(reinterpret_cast<HANDLE>(thread));
  } else {
    delete handed;
  }
}

}  // namespace main_view
