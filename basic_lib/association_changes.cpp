/*
 * Tells whether the user's per-extension choice names the viewer's program identifier, and passes
 * a map of changes to the association component's SetAssociation export as text.
 */
#include "basic_lib/association_changes.h"

#include <windows.h>
#include <shlwapi.h>

#include <iterator>

#include "basic_lib/association_library.h"
#include "basic_lib/program_folder.h"
#include "basic_lib/text_case.h"

namespace basic_lib {

std::wstring ViewerProgId(const std::wstring& extension) { return L"Vistroma." + extension; }

bool IsUserChoiceViewer(const std::wstring& extension) {
  const std::wstring key =
      L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts\\." + extension + L"\\UserChoice";
  // 130 wide characters; SHGetValueW takes the size in bytes.
  wchar_t prog_id[130] = {};  // 260 bytes
  DWORD size = sizeof(prog_id);
  if (SHGetValueW(HKEY_CURRENT_USER, key.c_str(), L"ProgId", nullptr, prog_id, &size) != ERROR_SUCCESS) return false;
  prog_id[std::size(prog_id) - 1] = L'\0';  // a value that fills the buffer may come without its end
  // The comparison ignores case.
  return EqualsNoCase(prog_id, ViewerProgId(extension));
}

void HandOverAssociationChanges(const AssociationChanges& changes) {
  (void)HandOverAssociationChanges(changes, ProgramFolder() + kAssociationLibrary);
}

bool HandOverAssociationChanges(const AssociationChanges& changes, const std::wstring& dll_path) {
  // An empty map loads no library and gives false.
  if (changes.empty()) return false;
  return CallAssociationExport(dll_path, "SetAssociation", AssociationText(changes));
}

}  // namespace basic_lib
