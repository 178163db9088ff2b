#pragma once
// The viewer's side of the HTTP library gildan.dll: loaded once per process, by full path, from the
// program's folder, and kept for the life of the process (requests may still end on its threads while the
// process ends). Usable when the file exists, loads, and has "HttpInit" and "HttpUninit", and HttpInit
// gives an engine. Safe to call from any thread.
#include "siblings/gildan/gildan_api.h"

namespace popup_dialog {

// The engine, or null when the library is not usable (looked at once).
[[nodiscard]] IHttpEngine* HttpEngine();

}  // namespace popup_dialog
