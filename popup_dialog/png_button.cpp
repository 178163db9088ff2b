/*
 * Turns a dialog's button into an owner-drawn one painted from a PNG strip. Attach subclasses the
 * window and LoadImage loads and sizes the picture. SubclassProc moves state_ between normal, hot
 * and pressed on mouse messages and repaints through Paint. Paint reads state(), which reports
 * disabled whenever the window is disabled, and draws that frame over a dark background. The
 * subclass is removed on WM_NCDESTROY or in the destructor, whichever comes first.
 */
#include "popup_dialog/png_button.h"

#include <commctrl.h>
#include <shlwapi.h>

namespace popup_dialog {
namespace {

constexpr UINT_PTR kSubclassId = 0x50AB;

std::unique_ptr<Gdiplus::Bitmap> LoadPngResource(int id) {
  HMODULE module = GetModuleHandleW(nullptr);
  HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(id), L"PNG");
  if (!found) return nullptr;
  HGLOBAL loaded = LoadResource(module, found);
  const void* bytes = loaded ? LockResource(loaded) : nullptr;
  const DWORD size = SizeofResource(module, found);
  if (!bytes || !size) return nullptr;
  // The stream is built over the resource bytes; this function's reference is released once the
  // bitmap is made.
  IStream* stream = SHCreateMemStream(static_cast<const BYTE*>(bytes), size);
  if (!stream) return nullptr;
  auto bitmap = std::make_unique<Gdiplus::Bitmap>(stream);
  stream->Release();
  if (bitmap->GetLastStatus() != Gdiplus::Ok) return nullptr;
  return bitmap;
}

}  // namespace

CPngButton::~CPngButton() {
  if (hwnd_ && IsWindow(hwnd_)) RemoveWindowSubclass(hwnd_, SubclassProc, kSubclassId);
}

bool CPngButton::Attach(HWND button) {
  // A second call succeeds only for the same window; a null handle always fails.
  if (!button || hwnd_) return hwnd_ == button && button;
  hwnd_ = button;
  // The low four style bits hold the button type; they are cleared and replaced by owner draw.
  SetWindowLongPtrW(button, GWL_STYLE, (GetWindowLongPtrW(button, GWL_STYLE) & ~0xFL) | BS_OWNERDRAW);
  return SetWindowSubclass(button, SubclassProc, kSubclassId, reinterpret_cast<DWORD_PTR>(this)) != FALSE;
}

bool CPngButton::LoadImage(int resource_id, int frames, int dpi, int double_size_offset) {
  std::unique_ptr<Gdiplus::Bitmap> picture;
  int scale = 1;
  // The double-size id is tried only at an artwork scale of 2; if it is missing, the normal
  // picture is used with scale 1.
  if (double_size_offset && basic_lib::ArtworkScaleForDpi(dpi) == 2) {
    picture = LoadPngResource(resource_id + double_size_offset);
    if (picture) scale = 2;
  }
  if (!picture) picture = LoadPngResource(resource_id);
  if (!picture) return false;
  picture_ = std::move(picture);
  resource_id_ = resource_id;
  // Any frame count other than 3 or 4 counts as one frame. Example: a 3-frame double-size picture
  // of 600 by 80 gives w 100 and h 40 before scaling to dpi.
  frames_ = frames == 3 || frames == 4 ? frames : 1;
  const int w = static_cast<int>(picture_->GetWidth()) / frames_ / scale,
            h = static_cast<int>(picture_->GetHeight()) / scale;
  face_ = {basic_lib::ScaleForDpi(w, dpi), basic_lib::ScaleForDpi(h, dpi)};
  if (hwnd_) {
    SetWindowPos(hwnd_, nullptr, 0, 0, face_.cx, face_.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    InvalidateRect(hwnd_, nullptr, FALSE);
  }
  return true;
}

int CPngButton::state() const { return hwnd_ && !IsWindowEnabled(hwnd_) ? 4 : state_; }

void CPngButton::SetState(int state) {
  if (state == state_) return;
  state_ = state;
  InvalidateRect(hwnd_, nullptr, FALSE);
}

void CPngButton::Paint() {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd_, &ps);
  RECT client;
  GetClientRect(hwnd_, &client);
  Gdiplus::Graphics g(dc);
  g.Clear(Gdiplus::Color(0xFF272727));
  const int s = state();
  // A three-frame strip has no disabled frame, so a disabled button shows only the background.
  if (picture_ && !(frames_ == 3 && s == 4)) {
    const int w = static_cast<int>(picture_->GetWidth()) / frames_, h = static_cast<int>(picture_->GetHeight());
    const int frame = frames_ == 1 ? 0 : s - 1;
    // Drawn 1:1 at 100 % and 200 %; in between the double-size picture is reduced.
    if (w != face_.cx || h != face_.cy) {
      g.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);
      g.SetPixelOffsetMode(Gdiplus::PixelOffsetModeHalf);
    }
    g.DrawImage(picture_.get(), Gdiplus::Rect(0, 0, face_.cx, face_.cy), frame * w, 0, w, h, Gdiplus::UnitPixel);
  }
  EndPaint(hwnd_, &ps);
}

LRESULT CALLBACK CPngButton::SubclassProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR ref) {
  auto* self = reinterpret_cast<CPngButton*>(ref);
  switch (msg) {
    case WM_PAINT:
      self->Paint();
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_MOUSEMOVE:
      if (!self->tracking_) {
        // Hover time is 1 ms. Hover tracking fires once, so it is asked for once per entry until
        // WM_MOUSELEAVE resets tracking_.
        TRACKMOUSEEVENT tme{sizeof(tme), TME_HOVER | TME_LEAVE, hwnd, 1};
        self->tracking_ = TrackMouseEvent(&tme) != FALSE;
        if (self->state_ == 1) self->SetState(2);  // hover follows within a millisecond anyway
      }
      break;
    case WM_MOUSEHOVER:
      // A pressed button keeps its pressed look while the pointer rests on it.
      if (self->state_ != 3) self->SetState(2);
      break;
    case WM_MOUSELEAVE:
      self->tracking_ = false;
      self->SetState(1);
      break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      self->SetState(3);
      break;
    case WM_LBUTTONUP:
      self->SetState(2);
      break;
    case WM_ENABLE:
      // Enabling leaves state_ as it is but changes state(), so the face must be redrawn.
      InvalidateRect(hwnd, nullptr, FALSE);
      break;
    case WM_NCDESTROY:
      RemoveWindowSubclass(hwnd, SubclassProc, kSubclassId);
      // Cleared so the destructor does not touch a destroyed window.
      self->hwnd_ = nullptr;
      break;
  }
  return DefSubclassProc(hwnd, msg, wp, lp);
}

}  // namespace popup_dialog
