/*
 * Keeps one process-wide multi-threaded Direct2D factory, loaded from d2d1.dll at run time, and
 * makes DC render targets from it with premultiplied BGRA pixels, trying hardware first when asked
 * and software after.
 */
#include "view_render/d2d_target.h"

#include <initializer_list>

#include "basic_lib/system_function.h"

namespace view_render {

ID2D1Factory* D2DFactory() {
  // Built once, on the first call; a failed load or creation leaves it null for the rest of the
  // process, so every later call returns null.
  static Microsoft::WRL::ComPtr<ID2D1Factory> factory = [] {
    Microsoft::WRL::ComPtr<ID2D1Factory> made;
    D2D1_FACTORY_OPTIONS options{};
    using CreateFactory = HRESULT(WINAPI*)(D2D1_FACTORY_TYPE, REFIID, const D2D1_FACTORY_OPTIONS*, void**);
    const auto create = basic_lib::SystemFunction<CreateFactory>(L"d2d1.dll", "D2D1CreateFactory");
    if (!create || FAILED(create(D2D1_FACTORY_TYPE_MULTI_THREADED, __uuidof(ID2D1Factory), &options,
                                 reinterpret_cast<void**>(made.GetAddressOf()))))
      made.Reset();
    return made;
  }();
  return factory.Get();
}

Microsoft::WRL::ComPtr<ID2D1DCRenderTarget> CreateDcRenderTarget(bool hardware) {
  Microsoft::WRL::ComPtr<ID2D1DCRenderTarget> target;
  ID2D1Factory* factory = D2DFactory();
  if (!factory) return target;
  D2D1_RENDER_TARGET_PROPERTIES props{};
  props.pixelFormat = {DXGI_FORMAT_B8G8R8A8_UNORM, D2D1_ALPHA_MODE_PREMULTIPLIED};
  // With hardware false both tries are software; with true, a default target that fails to be made
  // falls back to software.
  for (D2D1_RENDER_TARGET_TYPE type : {hardware ? D2D1_RENDER_TARGET_TYPE_DEFAULT : D2D1_RENDER_TARGET_TYPE_SOFTWARE,
                                       D2D1_RENDER_TARGET_TYPE_SOFTWARE}) {
    props.type = type;
    if (SUCCEEDED(factory->CreateDCRenderTarget(&props, &target))) return target;
  }
  return nullptr;
}

}  // namespace view_render
