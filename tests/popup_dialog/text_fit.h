#pragma once
// Whether texts fit their controls: each shown control's text, padding included, measured in the font the
// window draws it with, against its arranged box. For the tests that go through every language pack.
#include <string>
#include <vector>

#include "ui_toolkit/window.h"

namespace popup_dialog_test {

inline constexpr const wchar_t* kLanguagePacks[] = {L"en.ini", L"cn_simp.ini", L"cn_trad.ini", L"ja.ini",
                                                    L"ko.ini", L"de.ini",      L"fr.ini",      L"es.ini",
                                                    L"it.ini", L"pt.ini",      L"ru.ini",      L"ar.ini"};

// One line per text of the subtree that is wider than its control, or whose control reaches past right_edge.
// Hidden controls (or on a page not shown) and word-wrapped ones are left out.
[[nodiscard]] std::vector<std::wstring> TextsThatDoNotFit(ui_toolkit::CWindowUI& window,
                                                          const ui_toolkit::CControlUI& subtree, int right_edge);

}  // namespace popup_dialog_test
