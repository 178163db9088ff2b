/*
 * Sets up the context menu as it opens. List elements are paired with kItems by position, and each
 * gets its command as a tag, an enabled state from its rule and the captured state, and an icon
 * cell from the enabled or disabled picture. The fit item's text then follows at_fit, and a
 * selection is handed to Choose.
 */
#include "main_view/context_menu.h"

#include <optional>
#include <string>

#include "main_view/main_messages.h"

namespace main_view {
namespace {

enum class Rule { kLayout, kLoaded, kExists, kBoth };

struct ItemSpec {
  WORD command;
  Rule rule;
  int icon_left;  // the icon's cell in the icon pictures; -1: the layout's own icon
  // The top of the icon's 20-pixel-high destination box inside the element.
  int dest_top;
};

constexpr ItemSpec kItems[] = {
    {ID_OPEN, Rule::kLayout, -1, 0},          {ID_COPY, Rule::kLoaded, 20, 8},
    {ID_DELETE, Rule::kExists, 40, 8},        {ID_SHOW_IN_FOLDER, Rule::kExists, 60, 8},
    {ID_PRINT, Rule::kBoth, 80, 8},           {ID_SAVE_AS, Rule::kLoaded, 100, 8},
    {ID_FIT_ACTUAL, Rule::kLoaded, -1, 0},    {ID_FULL_SCREEN, Rule::kLayout, -1, 0},
    {ID_WALLPAPER, Rule::kBoth, 140, 8},      {ID_INFO, Rule::kBoth, 160, 10},
};
// The index of ID_FIT_ACTUAL in kItems, whose text is set after the loop.
constexpr int kFitItem = 6;

std::optional<bool> Enabled(Rule rule, const ContextMenuState& s) {
  switch (rule) {
    // No value means the layout's own enabled state is left as it is.
    case Rule::kLayout: return std::nullopt;
    case Rule::kLoaded: return s.loaded;
    case Rule::kExists: return s.exists;
    case Rule::kBoth: return s.loaded && s.exists;
  }
  return std::nullopt;
}

ui_toolkit::CControlUI* IconLabel(ui_toolkit::CControlUI* element) {
  for (const auto& child : element->children())
    if (child->class_name() == L"Label") return child.get();
  return nullptr;
}

constexpr wchar_t kEnabledIcons[] = L"images/icon.png";
constexpr wchar_t kDisabledIcons[] = L"images/disable_icon.png";

std::wstring IconSpec(bool enabled, int left, int dest_top) {
  const std::wstring file = enabled ? kEnabledIcons : kDisabledIcons;
  // Example: left 20 and dest_top 8 give source='20,0,40,20' dest='12,8,32,28', one 20-by-20 cell.
  return L"file='" + file + L"' source='" + std::to_wstring(left) + L",0," + std::to_wstring(left + 20) +
         L",20' dest='12," + std::to_wstring(dest_top) + L",32," + std::to_wstring(dest_top + 20) + L"'";
}

}  // namespace

CContextMenu::CContextMenu(HWND owner, const ContextMenuState& state)
    : CPopupMenu(owner, L"context_menu.xml", L"VistromaContextMenu"), state_(state) {}

void CContextMenu::InitWindow() {
  ui_toolkit::CControlUI* list = FindControl(L"list_menu");
  for (int i = 0; i < static_cast<int>(std::size(kItems)); ++i) {
    ui_toolkit::CControlUI* element = Element(list, i);
    // Elements are matched to kItems by position, so a shorter list stops at the first missing
    // element.
    if (!element) break;
    const ItemSpec& item = kItems[i];
    element->tag = item.command;
    ui_toolkit::CControlUI* icon = IconLabel(element);
    const std::optional<bool> enabled = Enabled(item.rule, state_);
    if (enabled) {
      SetEnabled(element, *enabled);
      if (icon) SetEnabled(icon, *enabled);
    }
    // Reads element->enabled after the update, so items ruled by the layout use whatever state the
    // layout gave them. A spec that fails to parse leaves an empty image.
    if (icon && item.icon_left >= 0)
      icon->back_image = ui_toolkit::ParseImageSpec(IconSpec(element->enabled, item.icon_left, item.dest_top))
                             .value_or(ui_toolkit::ImageSpec{});
    else if (icon && !element->enabled && icon->back_image.file == kEnabledIcons)
      icon->back_image.file = kDisabledIcons;  // the layout's own icon, in its disabled form

  }
  if (ui_toolkit::CControlUI* fit = Element(list, kFitItem))
    SetText(fit, state_.at_fit ? kFitItemActualText : kFitItemFitText);
  initialised_ = true;
}

void CContextMenu::Notify(ui_toolkit::TNotifyUI& msg) {
  // wparam is used as the element's position in the sender's list, the same index Element takes in
  // InitWindow.
  if (msg.type == L"itemselect" && msg.sender) Choose(Element(msg.sender, static_cast<int>(msg.wparam)));
}

}  // namespace main_view
