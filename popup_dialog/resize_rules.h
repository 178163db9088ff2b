#pragma once
// The arithmetic of the resize dialog, apart from its window: the preset sizes, what an edited field does
// to the other three (with and without the aspect lock), and the name first proposed for the resized copy.
// Sizes and percentages are plain ints as the fields show them; typed text is parsed leniently (leading
// digits, saturated) and every result is held inside int, so nothing typed can overflow.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace popup_dialog {

inline constexpr int kResizePresetCount = 4;

// 0.1, 0.25, 0.5 and 0.75 for the presets 0-3; 0 for any other index.
[[nodiscard]] double ResizePresetFactor(int index);

struct ResizeState {
  int source_width = 0, source_height = 0;  // W0, H0: the picture's own size
  int width = 0, height = 0;                // W, H: the size asked for
  int width_percent = 100, height_percent = 100;

  bool operator==(const ResizeState&) const = default;
};

[[nodiscard]] ResizeState InitialResizeState(int source_width, int source_height);

// "%dX%d" of the preset's width and height, each truncated.
[[nodiscard]] std::wstring ResizePresetText(int source_width, int source_height, int index);

// A chosen preset scales both sides, whatever the lock says.
[[nodiscard]] ResizeState ApplyResizePreset(const ResizeState& s, int index);

enum class ResizeField { kWidth, kHeight, kWidthPercent, kHeightPercent };

struct FieldWrite {
  ResizeField field;
  std::wstring text;

  bool operator==(const FieldWrite&) const = default;
};

// The new numbers and the texts the dialog writes into its fields (the edited one only when it was
// emptied: it then reads "0").
struct ResizeEdit {
  ResizeState state;
  std::vector<FieldWrite> writes;
};

// The field's text was changed by the user to text; locked keeps the aspect ratio.
[[nodiscard]] ResizeEdit ApplyResizeEdit(const ResizeState& s, ResizeField field, std::wstring_view text, bool locked);

// The decimal number text starts with (0 for none), saturated at the largest int.
[[nodiscard]] int ParseFieldNumber(std::wstring_view text);

// The current path without its extension and with "(i).jpg" for the first i of 1-99 whose file does not
// exist; "(99).jpg" when all of them do.
[[nodiscard]] std::wstring ProposedSaveName(std::wstring_view current_path,
                                              const std::function<bool(const std::wstring&)>& exists);

}  // namespace popup_dialog
