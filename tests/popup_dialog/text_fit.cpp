/*
 * Walks a control subtree depth first with an explicit stack and returns one readable line per
 * problem. A problem is either a shown, single-line text wider than its control once both paddings
 * are added, or a control reaching past the given right edge. Children are pushed before the skip
 * test, so a skipped control's subtree is still checked.
 */
#include "tests/popup_dialog/text_fit.h"

namespace popup_dialog_test {

std::vector<std::wstring> TextsThatDoNotFit(ui_toolkit::CWindowUI& window, const ui_toolkit::CControlUI& subtree,
                                            int right_edge) {
  std::vector<std::wstring> faults;
  std::vector<const ui_toolkit::CControlUI*> stack{&subtree};
  while (!stack.empty()) {
    const ui_toolkit::CControlUI* c = stack.back();
    stack.pop_back();
    for (const auto& child : c->children()) stack.push_back(child.get());
    if (c->text.empty() || c->word_wrap || !c->IsShown()) continue;
    const std::wstring where = L"\"" + c->text + L"\" in " + c->class_name() + L" " + c->name;
    const int needed = window.TextWidth(c, c->text) + c->text_padding.left + c->text_padding.right;
    if (needed > c->rect.width())
      faults.push_back(where + L": needs " + std::to_wstring(needed) + L", has " + std::to_wstring(c->rect.width()));
    if (c->rect.right > right_edge) faults.push_back(where + L": reaches past " + std::to_wstring(right_edge));
  }
  return faults;
}

}  // namespace popup_dialog_test
