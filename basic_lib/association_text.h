#pragma once
// The text that carries per-extension association changes to the association component: one
// "|ext:1|" or "|ext:0|" token per extension. Built by the viewer from its change map and parsed by the
// component, which takes it as untrusted text: a token that is not exactly of that form is skipped.
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace basic_lib {

// Extension (lower case, without the dot) -> new state; std::map keeps the ordinal order of the text.
using AssociationChanges = std::map<std::wstring, bool>;

// The longest extension a token may name; a registry key name built from it stays far below the limits.
inline constexpr size_t kMaxAssociationExtension = 16;
// The longest text the component reads; anything after it is ignored.
inline constexpr size_t kMaxAssociationText = 64 * 1024;

// "|gif:0||jfif:1|..." in the map's order.
[[nodiscard]] std::wstring AssociationText(const AssociationChanges& changes);
// 1 to kMaxAssociationExtension characters of a-z and 0-9 (what the viewer's extensions are made of).
[[nodiscard]] bool IsAssociationExtension(std::wstring_view extension);
// The well-formed tokens of the text in their order (a later one for the same extension wins when
// applied in order); anything else between "|" marks is skipped.
[[nodiscard]] std::vector<std::pair<std::wstring, bool>> ParseAssociationText(std::wstring_view text);

}  // namespace basic_lib
