#pragma once
// Recording a per-extension association choice of the settings dialog: in the visit's change map, which
// is handed to the association component when the dialog goes, and at once in the record file
// user_assoc.ini (section "app", the extension as key, "1" to associate or "x" not to). UI thread.
#include <string>

#include "basic_lib/association_changes.h"

namespace app {

// A JPEG-family extension (the name "a." + extension is a JPEG by the format table) stands for the whole
// family "jpg", "jpeg", "jfif", "jpe"; each extension of it gets the state in changes and in the file,
// which is created as UTF-16 first (basic_lib/unicode_ini.h). The extension is taken in lower case.
void RecordAssociationChoice(basic_lib::AssociationChanges& changes, const std::wstring& extension, bool state,
                             const std::wstring& user_assoc_ini);

}  // namespace app
