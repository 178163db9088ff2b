/*
 * Writes one association choice both to the change map and to the record file. A JPEG-type
 * extension is widened to its four aliases, so they are recorded together.
 */
#include "app/association_record.h"

#include <windows.h>

#include <vector>

#include "basic_lib/text_case.h"
#include "basic_lib/unicode_ini.h"
#include "image/format_table.h"

namespace app {

void RecordAssociationChoice(basic_lib::AssociationChanges& changes, const std::wstring& extension, bool state,
                             const std::wstring& user_assoc_ini) {
  const std::wstring lower = basic_lib::ToLower(extension);
  std::vector<std::wstring> family{lower};
  // Only the classification of the lower-cased name decides the family; "JPG" becomes "jpg" and
  // expands to four keys.
  if (image::ClassifyImagePath(L"a." + lower) == image::IMG_JPG) family = {L"jpg", L"jpeg", L"jfif", L"jpe"};
  // Done before the first write, so the file is created as UTF-16.
  basic_lib::EnsureUnicodeIni(user_assoc_ini);
  for (const std::wstring& member : family) {
    changes[member] = state;
    WritePrivateProfileStringW(L"app", member.c_str(), state ? L"1" : L"x", user_assoc_ini.c_str());
  }
}

}  // namespace app
