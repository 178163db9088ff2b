#pragma once
// Printing the shown picture. A file in one of the five writable containers is printed as it is, any
// other as a JPEG copy in the temporary folder. The system's photo printing wizard takes it on a thread
// of its own, so the viewer stays usable while it is open; where there is no such wizard (Wine has no
// image acquisition automation), the same thread shows the system print dialog and prints the picture
// itself, as large as the page's printable area allows.
#include <windows.h>

#include <string>

#include "image/current_picture.h"

namespace main_view {

// Nothing when no picture is loaded or its file is gone.
void PrintPicture(image::CCurrentPicture& picture, const std::wstring& temp_folder);

// The picture at path on the printer device context, fitted to its printable area, as one page of a
// document named after the file. False when the picture cannot be read or the printer refuses.
bool PrintFileOnDc(HDC printer, const std::wstring& path);

}  // namespace main_view
