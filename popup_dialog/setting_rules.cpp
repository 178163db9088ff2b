#include "popup_dialog/setting_rules.h"

#include <algorithm>
#include <climits>

namespace popup_dialog {

int FieldNumber(std::wstring_view text, int empty_value) {
  if (text.empty()) return empty_value;
  long long value = 0;
  size_t i = 0;
  for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i)
    value = std::min<long long>(value * 10 + (text[i] - L'0'), INT_MAX);
  // Text that does not start with a digit (the fields take digits only; a paste may bring others) is the
  // smallest number, which the clamps then lift into range.
  return i == 0 ? 0 : static_cast<int>(value);
}

int MaxZoomFromText(std::wstring_view text) {
  const int n = FieldNumber(text, 8);
  return n > 31 ? 32 : n < 5 ? 4 : n;
}

int JpegQualityFromText(std::wstring_view text) {
  const int n = FieldNumber(text, 80);
  return n > 99 ? 100 : n < 1 ? 0 : n;
}

bool IsAssociationBox(std::wstring_view name) {
  return std::find(kAssociationBoxes.begin(), kAssociationBoxes.end(), name) != kAssociationBoxes.end();
}

}  // namespace popup_dialog
