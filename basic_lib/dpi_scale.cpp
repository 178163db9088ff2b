#include "basic_lib/dpi_scale.h"

namespace basic_lib {

std::wstring DoubleSizeName(std::wstring_view file) {
  const size_t folder_end = file.find_last_of(L"/\\");
  const size_t dot = file.rfind(L'.');
  // A dot in a folder's name is no extension.
  const size_t stem_end =
      dot == std::wstring_view::npos || (folder_end != std::wstring_view::npos && dot < folder_end) ? file.size() : dot;
  std::wstring name(file.substr(0, stem_end));
  name.append(L"@2x").append(file.substr(stem_end));
  return name;
}

}  // namespace basic_lib
