#pragma once
// FreeImage.dll as the viewer calls it: loaded from the folder that ships for the one call, its load_image
// given the picture's path and the imaging factory, and unloaded again.
#include <windows.h>
#include <wincodec.h>
#include <wrl/client.h>

#include <string>

namespace test_support {

// The picture the library made, or null when it refused the file (or was not there to load).
Microsoft::WRL::ComPtr<IWICBitmapSource> LoadThroughFreeImage(const std::wstring& path, IWICImagingFactory* factory);

}  // namespace test_support
