#pragma once
// The per-extension association choices of the settings dialog: what the user's current choice for an
// extension is, and handing a visit's changes to the association component. UI thread.
#include <string>

#include "basic_lib/association_text.h"

namespace basic_lib {

// The viewer's program identifier for an extension: "Vistroma." + extension.
[[nodiscard]] std::wstring ViewerProgId(const std::wstring& extension);
// True when the user's choice for the extension
// (HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\FileExts\.<ext>\UserChoice, value "ProgId",
// at most 260 bytes) is the viewer's program identifier for it, in any case; a missing value is false.
[[nodiscard]] bool IsUserChoiceViewer(const std::wstring& extension);
// Calls "SetAssociation" of the association component beside the program with AssociationText(changes),
// when there are changes. Without the component or its export nothing happens.
void HandOverAssociationChanges(const AssociationChanges& changes);
// The same with the component at dll_path; false when it or its export is missing (or nothing changed).
bool HandOverAssociationChanges(const AssociationChanges& changes, const std::wstring& dll_path);

}  // namespace basic_lib
