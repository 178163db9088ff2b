/*
 * Implements the settings window, which reads and edits the shared configuration object in place.
 * InitWindow loads the file, labels the controls in the current language and fills each page from
 * config_. It then sizes the option and check boxes to their captions. After that, the toolkit's
 * notifications flow through Notify into OnSelectChanged and OnTextChanged. These write config_,
 * set needs_reload_, save at once for some choices, and pass some changes to the tray or the
 * environment's callbacks. File-type changes build up in association_changes_, and the destructor
 * hands them over.
 */
#include "popup_dialog/setting_dialog.h"

#include <algorithm>
#include <utility>

#include "basic_lib/text_case.h"
#include "basic_lib/win32_system.h"
#include "basic_lib/text_convert.h"
#include "ipc/ipc_message_mgr.h"
#include "popup_dialog/frameless.h"
#include "popup_dialog/hotkey_ctrl.h"
#include "ui_toolkit/dialog_runner.h"

namespace popup_dialog {
namespace {

using ui_toolkit::CControlUI;

// Pairs a layout control's name with a key into the dialog's language texts.
struct TextKey {
  const wchar_t* control;
  int key;
};
// Controls that the layout does not contain are skipped when the texts are set.
constexpr TextKey kTexts[] = {
    {L"routine", 1},         {L"habit", 2},           {L"fileassoc", 3},    {L"hard_speed_up", 10},
    {L"hard_speed_up_tip", 11}, {L"confirm_del", 12}, {L"long_graph", 13},  {L"long_graph_tip", 14},
    {L"save_jpeg_quality_desc", 15}, {L"quality_tip", 16}, {L"only_one_wnd", 19}, {L"cls_exit_service", 20},
    {L"quick_indexes", 21},  {L"roller", 100},        {L"turnpage", 101},   {L"scale", 102},
    {L"dbclick", 103},       {L"double", 104},        {L"origin", 105},     {L"gps", 106},
    {L"tencent", 107},       {L"google", 108},        {L"max_multiple", 109}, {L"loop", 110},
    {L"rotate_save", 113},   {L"ignore_icc", 114},    {L"sys_panel", 115},
};
// Option boxes whose width FitWidths sets from their caption.
constexpr const wchar_t* kFittedOptions[] = {L"turnpage", L"scale", L"double", L"origin", L"tencent", L"google"};
// Check boxes fitted the same way, kept in their own list.
constexpr const wchar_t* kFittedChecks[] = {L"hard_speed_up", L"confirm_del", L"long_graph", L"only_one_wnd",
                                            L"cls_exit_service", L"quick_indexes"};

// The settings dialog's font for the hot key field.
HFONT MakeDialogFont(int dpi) {
  // The requested size is 14 scaled for the window's DPI. A negative lfHeight asks GDI for the
  // character height rather than the cell height. font_ owns the result, and the hot key edit uses
  // it.
  LOGFONTW lf{};
  lf.lfHeight = -basic_lib::ScaleForDpi(14, dpi);
  lf.lfWeight = FW_NORMAL;
  lf.lfCharSet = DEFAULT_CHARSET;
  lf.lfOutPrecision = OUT_STRING_PRECIS;
  lf.lfClipPrecision = CLIP_CHARACTER_PRECIS;
  lf.lfQuality = CLEARTYPE_QUALITY;
  wcscpy_s(lf.lfFaceName, L"微软雅黑");
  return CreateFontIndirectW(&lf);
}

}  // namespace

// Loads the window from the named layout file under its own class name. The environment's
// callbacks are moved in; any of them may be empty, and each use checks it first.
DlgSetting2::DlgSetting2(app::CAppConfig& config, SettingsEnvironment environment, SettingPage initial_page)
    : CWindowUI(L"setting.xml", L"VistromaSettings"), config_(config), env_(std::move(environment)),
      initial_page_(initial_page) {}

// Associations are handed over only when at least one box changed and a receiver was supplied.
DlgSetting2::~DlgSetting2() {
  // The painter's window is a child of the hot key edit; it goes before the edit and the window do.
  painter_.reset();
  if (!association_changes_.empty() && env_.hand_over_associations) env_.hand_over_associations(association_changes_);
}

int DlgSetting2::Run(HWND owner) { return ui_toolkit::RunModalDialog(*this, owner); }

// Does nothing before the window exists. Selecting the list item raises itemselect, which Notify
// turns into the matching tab.
void DlgSetting2::ShowPage(SettingPage page) {
  if (hwnd()) SelectItem(FindControl(L"page_list"), static_cast<int>(page), true);
}

void DlgSetting2::Check(const wchar_t* name, bool checked) { SetSelected(FindControl(name), checked, false); }

// Order matters: config_ is loaded before the pages are filled, and the captions are set before
// FitWidths measures them. Page 0 is selected first so the lock-screen request can then move to
// its page.
void DlgSetting2::InitWindow() {
  MakeFrameless(*this, GetWindow(hwnd(), GW_OWNER));
  config_.Load();  // what the file holds, not what another window left in memory
  font_.reset(MakeDialogFont(dpi()));
  // Sets each listed control's caption from the language texts.
  for (const TextKey& t : kTexts)
    if (CControlUI* c = FindControl(t.control)) SetText(c, texts_.GetText(t.key));
  SetText(FindControl(L"shotscreen"), L"截图功能");
  FillHabitPage();
  FillRoutinePage();
  hotkey_ = config_.ReadSnipHotkey();
  hotkey_text_ = HotkeyDisplayText(hotkey_);
  FillFileTypePage();
  FillLockScreenPage();
  FitWidths();
  // The default-programs button is hidden before Windows 10.
  if (!basic_lib::IsWindows10OrLater()) SetVisible(FindControl(L"sys_panel"), false);
  SelectItem(FindControl(L"page_list"), 0, false);
  SelectTab(FindControl(L"pages"), 0, false);
  if (initial_page_ == SettingPage::kLockScreen) ShowPage(SettingPage::kLockScreen);
}

// Shows the saved habits in their controls.
void DlgSetting2::FillHabitPage() {
  // 99 is "not asked yet": neither option is chosen until the user picks one.
  if (config_.mouse_wheel_action == app::WheelAction::kTurnPages) Check(L"turnpage", true);
  if (config_.mouse_wheel_action == app::WheelAction::kZoom) Check(L"scale", true);
  // Any value other than 1 shows the "double" option.
  Check(config_.double_click_action == 1 ? L"origin" : L"double", true);
  // A value of 1 chooses the second map option; any other value chooses the first.
  Check(config_.gps_map_vendor == 1 ? L"google" : L"tencent", true);
  SetText(FindControl(L"num_multiple"), std::to_wstring(config_.max_zoom_ratio));
  Check(L"loop", config_.view_folder_loop != 0);
  Check(L"rotate_save", config_.rotate_auto_save != 0);
  Check(L"ignore_icc", config_.ignore_embedded_icc != 0);
}

// Routine options map one to one onto check boxes; the JPEG quality is shown as stored.
void DlgSetting2::FillRoutinePage() {
  Check(L"hard_speed_up", config_.hardware_zoom != 0);
  Check(L"confirm_del", config_.show_delete_confirm != 0);
  Check(L"long_graph", config_.long_image_mode != 0);
  SetText(FindControl(L"edt_quality"), std::to_wstring(config_.save_jpeg_quality));
  Check(L"only_one_wnd", config_.only_one_instance != 0);
  Check(L"cls_exit_service", config_.completely_exit != 0);
  Check(L"quick_indexes", config_.quick_indexes != 0);
}

// Keeps only the boxes the layout contains, in kAssociationBoxes order, for the "all" box to drive
// later. Without is_user_choice every box starts unchecked.
void DlgSetting2::FillFileTypePage() {
  bool all = true;
  for (std::wstring_view extension : kAssociationBoxes) {
    CControlUI* box = FindControl(extension);
    if (!box) continue;
    association_boxes_.push_back(box);
    const bool ours = env_.is_user_choice && env_.is_user_choice(std::wstring(extension));
    SetSelected(box, ours, false);
    all = all && ours;
  }
  // Requires at least one box, since the AND over an empty list would stay true.
  Check(L"all", all && !association_boxes_.empty());
}

// An interval of 5 selects the option named "minutes_5".
void DlgSetting2::FillLockScreenPage() {
  Check(config_.lockscreen_enable ? L"lockscreen_yes" : L"lockscreen_no", true);
  Check((std::wstring(kMinutesPrefix) + std::to_wstring(config_.lockscreen_time)).c_str(), true);
}

// A fitted control gets text width + left padding + 14: text 60 with padding 20 gives 94.
void DlgSetting2::FitWidths() {
  const auto fit = [this](const wchar_t* name, std::vector<CControlUI*>& list) {
    CControlUI* c = FindControl(name);
    if (!c) return;
    c->fixed_width = FittedWidth(TextWidth(c, c->text), c->text_padding.left);
    list.push_back(c);
  };
  for (const wchar_t* name : kFittedOptions) fit(name, fitted_options_);
  for (const wchar_t* name : kFittedChecks) fit(name, fitted_checks_);
  // The captions before the number fields and the button's face grow with their text too (some languages
  // take half as much room again as English), keeping the layout's width as the least.
  const auto grow = [this](const wchar_t* name, int margin) {
    // Never shrinks: a fixed width of 80 with text 90 and margin 16 becomes 106.
    if (CControlUI* c = FindControl(name)) c->fixed_width = std::max(c->fixed_width, TextWidth(c, c->text) + margin);
  };
  grow(L"save_jpeg_quality_desc", 16);
  grow(L"max_multiple", 16);
  grow(L"sys_panel", 32);
  // Applies the new widths to the layout.
  Relayout();
}

void DlgSetting2::SendToTray(const IPC::Message& message) const {
  // Messages are dropped when no tray sender was supplied.
  if (env_.send_to_tray) env_.send_to_tray(message);
}

void DlgSetting2::SendToTray(int type, std::int32_t value) const {
  // Builds a tray message of the given type carrying one int value.
  IPC::Message message = ipc::TrayMessage(static_cast<ipc::InstanceMessage>(type));
  message.WriteInt(value);
  SendToTray(message);
}

// Page switching is handled before the sender check. Every other notification needs a sender and
// is routed by its type and the sender's name.
void DlgSetting2::Notify(ui_toolkit::TNotifyUI& msg) {
  CControlUI* sender = msg.sender;
  if (msg.type == L"itemselect" && sender && sender->name == L"page_list") {
    // A wparam of -1 carries no item, so the tab is left as it is.
    if (static_cast<int>(msg.wparam) != -1) SelectTab(FindControl(L"pages"), static_cast<int>(msg.wparam), true);
    return;
  }
  if (msg.type == L"tabselect" && sender && sender->name == L"pages") {
    OnTabSelect(static_cast<int>(msg.wparam));
    return;
  }
  if (!sender) return;
  const std::wstring& name = sender->name;
  if (msg.type == L"click") {
    // "reset" restores Alt+D through ApplyHotkey, which also tells the tray and saves it.
    if (name == L"cls") Close(IDCANCEL);
    else if (name == L"reset") ApplyHotkey(PackHotkey('D', kHotkeyAlt));
    else if (name == L"sys_panel" && env_.open_default_programs) env_.open_default_programs(hwnd());
  } else if (msg.type == L"selectchanged") {
    OnSelectChanged(*sender);
  } else if (msg.type == L"textchanged") {
    OnTextChanged(*sender);
  } else if (msg.type == L"setfocus") {
    // Adds centring to the native edit of the two number fields each time they take focus, then
    // invalidates it so it repaints with the new style.
    if (name == L"edt_quality" || name == L"num_multiple") {
      HWND edit = NativeWindow(sender);
      SetWindowLongPtrW(edit, GWL_STYLE, GetWindowLongPtrW(edit, GWL_STYLE) | ES_CENTER);
      InvalidateRect(edit, nullptr, TRUE);
    } else if (name == L"edt_keys" && hotkey_edit_) {
      SetFocus(hotkey_edit_);
    }
  } else if (msg.type == L"killfocus") {
    if (name == L"edt_keys" && hotkey_edit_) SetFocus(hwnd());
  }
}

// Maps a changed option or check box to its configuration field. Choices that change how the
// current picture is shown also set needs_reload_. Only-one-window, complete exit and the
// lock-screen choices are saved on the spot.
void DlgSetting2::OnSelectChanged(CControlUI& c) {
  const std::wstring& name = c.name;
  const bool checked = c.selected;
  // The lambda is called only with kTurnPages or kZoom, so show_wheel_favorite is 0 whenever it
  // runs.
  const auto wheel = [this](app::WheelAction action) {
    config_.mouse_wheel_action = action;
    config_.show_wheel_favorite = config_.mouse_wheel_action == app::WheelAction::kAsk ? 1 : 0;
  };
  if (name == L"turnpage") {
    if (checked) wheel(app::WheelAction::kTurnPages);
  } else if (name == L"scale") {
    if (checked) wheel(app::WheelAction::kZoom);
  } else if (name == L"double" || name == L"origin") {
    // needs_reload_ is set for the clearing event as well as the choosing one.
    if (checked) config_.double_click_action = name == L"origin" ? 1 : 0;
    needs_reload_ = true;
  } else if (name == L"loop") {
    config_.view_folder_loop = checked;
    needs_reload_ = true;
  } else if (name == L"rotate_save") {
    config_.rotate_auto_save = checked;
  } else if (name == L"ignore_icc") {
    config_.ignore_embedded_icc = checked;
    needs_reload_ = true;
  } else if (name == L"hard_speed_up") {
    config_.hardware_zoom = checked;
    needs_reload_ = true;
  } else if (name == L"confirm_del") {
    config_.show_delete_confirm = checked;
  } else if (name == L"long_graph") {
    config_.long_image_mode = checked;
    needs_reload_ = true;
  } else if (name == L"quick_indexes") {
    config_.quick_indexes = checked;
    if (env_.quick_index_changed) env_.quick_index_changed(checked);
  } else if (name == L"only_one_wnd") {
    config_.only_one_instance = checked;
    if (env_.apply_single_instance) env_.apply_single_instance(checked);
    // Saved at once, after the environment has been told of the new setting.
    config_.Save();
  } else if (name == L"cls_exit_service") {
    config_.completely_exit = checked;
    config_.Save();
  } else if (name == L"tencent") {
    config_.gps_map_vendor = 0;
  } else if (name == L"google") {
    config_.gps_map_vendor = 1;
  } else if (name == L"lockscreen_yes" || name == L"lockscreen_no") {
    // Only the option that became chosen speaks; the one it cleared reports too and would undo it.
    if (!checked) return;
    config_.lockscreen_enable = name != L"lockscreen_no";
    config_.Save();
    // The tray is told after the save, and the file is then read back into config_.
    SendToTray(static_cast<int>(ipc::InstanceMessage::kLockScreenChanged), config_.lockscreen_enable);
    config_.Load();
  } else if (name.starts_with(kMinutesPrefix)) {
    // The option's tag holds its minutes; a tag of 0 or less is ignored.
    if (!checked || c.tag <= 0) return;
    config_.lockscreen_time = static_cast<int>(c.tag);
    config_.lockscreen_user_changed_time = 1;
    config_.Save();
    SendToTray(static_cast<int>(ipc::InstanceMessage::kLockScreenInterval), config_.lockscreen_time);
    config_.Load();
  } else if (name == L"all") {
    // Sets every kept file-type box to the "all" state.
    for (CControlUI* box : association_boxes_) SetSelected(box, checked, true);
  } else if (IsAssociationBox(name)) {
    // The extension is the box's caption in lower case.
    const std::wstring extension = basic_lib::ToLower(c.text);
    if (env_.record_association) env_.record_association(association_changes_, extension, checked);
    IPC::Message message = ipc::TrayMessage(ipc::InstanceMessage::kAssociationChanged);
    // The tray gets the caption in the thread's ANSI code page followed by 1 or 0. It is sent even
    // when no recorder was supplied.
    message.WriteString(basic_lib::WideToCodePage(c.text, CP_THREAD_ACP));
    message.WriteInt(checked ? 1 : 0);
    SendToTray(message);
  }
}

void DlgSetting2::OnTextChanged(CControlUI& c) {
  // The clamps turn "45" into 32 and "3" into 4, and an emptied field into 8. The quality field
  // turns "150" into 100 and an emptied field into 80.
  if (c.name == L"num_multiple") config_.max_zoom_ratio = MaxZoomFromText(GetText(&c));
  else if (c.name == L"edt_quality") config_.save_jpeg_quality = JpegQualityFromText(GetText(&c));
}

}  // namespace popup_dialog
