#pragma once
// Layout texts that follow the language pack. A user-visible attribute (text, tooltip) may name a text of
// the pack instead of holding one:
//
//   <ListContainerElement text="lang:LAYOUT_CONTEXT_MENU/1" .../>
//
// "lang:" then a section and a key of letters, digits and '_', joined by '/'. Nothing a person would write
// as a label has that form, so every other value is shown as written.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace ui_toolkit {

struct TextReference {
  std::wstring_view section;
  std::wstring_view key;
  friend bool operator==(const TextReference&, const TextReference&) = default;
};

// The text of a section and key in the current language; empty when no pack has it.
using TextSource = std::function<std::wstring(const std::wstring& section, const std::wstring& key)>;

// The reference a value makes, or nothing for a value to show as written. The views point into value.
[[nodiscard]] std::optional<TextReference> ParseTextReference(std::wstring_view value);
// Whether a control attribute is shown to the user as text, and so may be a reference.
[[nodiscard]] bool IsTextAttribute(std::wstring_view name);

}  // namespace ui_toolkit
