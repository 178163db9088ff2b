/*
 * Holds the resize dialog's arithmetic: preset sizes, what editing one of the four fields does to
 * the others, and the name proposed for the resized copy. Results flow as whole values:
 * InitialResizeState seeds a state, then ApplyResizePreset or ApplyResizeEdit each take the
 * current state and return a new one without touching the old. ApplyResizeEdit also returns the
 * texts the dialog must write into the other fields. Every number passes through the ClampToInt
 * helpers, so it lands in 0 to INT_MAX.
 */
#include "popup_dialog/resize_rules.h"

#include <climits>
#include <cmath>
#include <cstdint>

namespace popup_dialog {
namespace {

// Indexed by preset number; ResizePresetFactor guards the index, so nothing else reads this table
// directly.
constexpr double kFactors[kResizePresetCount] = {0.1, 0.25, 0.5, 0.75};

// Typed numbers can be as large as an int; products of two of them are not, so they end here. Nothing
// here is negative: sizes and typed digits never are.
int ClampToInt(double v) {
  // Written as !(v > 0) so that NaN, zero and negatives all give 0.
  if (!(v > 0)) return 0;
  // Values at or above INT_MAX saturate instead of hitting an out-of-range conversion.
  return v >= static_cast<double>(INT_MAX) ? INT_MAX : static_cast<int>(v);
}
// Only the upper bound is checked: PercentOf, its one caller, multiplies two non-negative ints.
int ClampToInt(std::int64_t v) { return v > INT_MAX ? INT_MAX : static_cast<int>(v); }

// Drops the fraction, so 0.25 * 1001 = 250.25 becomes 250.
int Truncate(double v) { return ClampToInt(std::trunc(v)); }
// Halves away from zero.
int Round(double v) { return ClampToInt(std::round(v)); }

// The typed side as a fraction of the picture's; a picture without pixels gives no ratio at all.
double Ratio(int typed, int source) { return source > 0 ? static_cast<double>(typed) / source : 0.0; }

// Multiplies in 64 bits, so even INT_MAX * INT_MAX fits, then divides with integer truncation:
// 1920 at 33 % is 63360 / 100 = 633.
int PercentOf(int source, int percent) {
  return ClampToInt(static_cast<std::int64_t>(source) * percent / 100);
}

// Plain decimal digits with no grouping, as the fields show them.
std::wstring Number(int v) { return std::to_wstring(v); }

}  // namespace

// Out-of-range indices give 0, which turns every derived size into 0.
double ResizePresetFactor(int index) { return index >= 0 && index < kResizePresetCount ? kFactors[index] : 0.0; }

ResizeState InitialResizeState(int source_width, int source_height) {
  // Starts at the picture's own size and 100 % on both axes.
  return {source_width, source_height, source_width, source_height, 100, 100};
}

// For a 1920x1080 picture, preset 1 (0.25) gives "480X270".
std::wstring ResizePresetText(int source_width, int source_height, int index) {
  const double f = ResizePresetFactor(index);
  return Number(Truncate(source_width * f)) + L"X" + Number(Truncate(source_height * f));
}

// Both percentages take the preset's factor times 100, truncated: 0.25 gives 25 and 0.75 gives 75.
// Source sizes are kept from s.
ResizeState ApplyResizePreset(const ResizeState& s, int index) {
  const double f = ResizePresetFactor(index);
  ResizeState next = s;
  next.width_percent = next.height_percent = Truncate(f * 100);
  next.width = Truncate(s.source_width * f);
  next.height = Truncate(s.source_height * f);
  return next;
}

// Reads digits until the first non-digit, so "12a3" gives 12, and "" or "a" give 0. Accumulating
// in 64 bits lets the check after each digit catch the value before it can overflow.
int ParseFieldNumber(std::wstring_view text) {
  std::int64_t v = 0;
  for (const wchar_t ch : text) {
    if (ch < L'0' || ch > L'9') break;
    v = v * 10 + (ch - L'0');
    if (v > INT_MAX) return INT_MAX;
  }
  return static_cast<int>(v);
}

// Parses text, then recomputes the edited axis. When locked, the other axis is recomputed the same
// way. Texts for the other fields are queued in edit.writes in the order the dialog should apply
// them. The edited field gets a write only when emptied.
ResizeEdit ApplyResizeEdit(const ResizeState& s, ResizeField field, std::wstring_view text, bool locked) {
  ResizeEdit edit{s, {}};
  ResizeState& n = edit.state;
  const int value = ParseFieldNumber(text);
  // An emptied field reads as 0 and is rewritten as "0" before any other write.
  if (text.empty()) edit.writes.push_back({field, L"0"});
  const auto write = [&](ResizeField f, int v) { edit.writes.push_back({f, Number(v)}); };
  switch (field) {
    // Source 1920x1080 with "1000" typed and the lock on: r = 0.5208…, the percent rounds to 52,
    // and the height truncates 562.5 to 562.
    case ResizeField::kWidth: {
      n.width = value;
      const double r = Ratio(n.width, s.source_width);
      // Rounded rather than truncated, so 52.08 shows as 52 and 52.6 shows as 53.
      n.width_percent = Round(r * 100);
      write(ResizeField::kWidthPercent, n.width_percent);
      if (locked) {
        n.height_percent = n.width_percent;
        // Uses the exact ratio, not the rounded percent, so the height follows the typed width
        // more closely than the percent shown.
        n.height = Truncate(s.source_height * r);
        write(ResizeField::kHeightPercent, n.height_percent);
        write(ResizeField::kHeight, n.height);
      }
      break;
    }
    case ResizeField::kHeight: {
      n.height = value;
      const double r = Ratio(n.height, s.source_height);
      n.height_percent = Round(r * 100);
      write(ResizeField::kHeightPercent, n.height_percent);
      if (locked) {
        n.width_percent = n.height_percent;
        n.width = Truncate(s.source_width * r);
        write(ResizeField::kWidthPercent, n.width_percent);
        write(ResizeField::kWidth, n.width);
      }
      break;
    }
    // A typed percent sets the size through PercentOf: 50 % of 1920 gives 960.
    case ResizeField::kWidthPercent:
      n.width_percent = value;
      n.width = PercentOf(s.source_width, n.width_percent);
      write(ResizeField::kWidth, n.width);
      if (locked) {
        n.height_percent = n.width_percent;
        // The partner reads exactly what was typed ("0" for an emptied field).
        edit.writes.push_back({ResizeField::kHeightPercent, text.empty() ? L"0" : std::wstring(text)});
        n.height = PercentOf(s.source_height, n.height_percent);
        write(ResizeField::kHeight, n.height);
      }
      break;
    case ResizeField::kHeightPercent:
      n.height_percent = value;
      n.height = PercentOf(s.source_height, n.height_percent);
      write(ResizeField::kHeight, n.height);
      if (locked) {
        n.width_percent = n.height_percent;
        edit.writes.push_back({ResizeField::kWidthPercent, text.empty() ? L"0" : std::wstring(text)});
        n.width = PercentOf(s.source_width, n.width_percent);
        write(ResizeField::kWidth, n.width);
      }
      break;
  }
  return edit;
}

// "C:\pics\a.png" becomes "C:\pics\a(1).jpg". In "C:\my.dir\file" the dot comes before the last
// separator, so nothing is cut and the result is "C:\my.dir\file(1).jpg".
std::wstring ProposedSaveName(std::wstring_view current_path,
                                const std::function<bool(const std::wstring&)>& exists) {
  const size_t slash = current_path.find_last_of(L"\\/");
  const size_t dot = current_path.find_last_of(L'.');
  const bool has_extension = dot != std::wstring_view::npos && (slash == std::wstring_view::npos || dot > slash);
  const std::wstring stem(has_extension ? current_path.substr(0, dot) : current_path);
  constexpr int kLast = 99;
  // Asks exists for suffixes 1 through 98 in order and stops at the first free one.
  for (int i = 1; i < kLast; ++i) {
    std::wstring name = stem + L"(" + Number(i) + L").jpg";
    if (!exists(name)) return name;
  }
  // Falls back to suffix 99 without asking exists.
  return stem + L"(" + Number(kLast) + L").jpg";
}

}  // namespace popup_dialog
