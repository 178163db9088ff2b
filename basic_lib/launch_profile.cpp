/*
 * Keeps one atomic microsecond count per stage, where zero means not reached; the first mark of a
 * stage wins a compare-exchange, and the first-frame mark formats every stage reached and hands
 * the line to the sink, under the same lock that guards replacing the sink.
 */
#include "basic_lib/launch_profile.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>

namespace basic_lib {
namespace {

constexpr const wchar_t* kStageNames[] = {L"configuration", L"entry",      L"platform",   L"window",
                                          L"first paint",   L"decode start", L"decode end", L"first frame"};
// The names are indexed by stage, so a new stage needs its name at the same place here.
static_assert(std::size(kStageNames) == static_cast<size_t>(LaunchStage::kCount));

// 0 is "not reached": a stage reached is stored as at least 1 microsecond.
constexpr std::int64_t kUnset = 0;
std::array<std::atomic<std::int64_t>, static_cast<size_t>(LaunchStage::kCount)> g_times{};

std::mutex& SinkLock() {
  static std::mutex lock;
  return lock;
}
std::function<void(const std::wstring&)>& Sink() {
  static std::function<void(const std::wstring&)> sink;
  return sink;
}

// FILETIME holds 100-nanosecond ticks in two 32-bit halves.
std::int64_t Ticks(const FILETIME& t) {
  return static_cast<std::int64_t>((static_cast<std::uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime);
}

// Microseconds since the process was created, on the system clock both times are read from.
std::int64_t SinceProcessStart() {
  FILETIME created{}, exited{}, kernel{}, user{}, now{};
  if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user)) return 0;
  GetSystemTimePreciseAsFileTime(&now);
  // Ticks divided by 10 are microseconds: 312,000 ticks become 31,200, printed later as 31.2 ms.
  return (Ticks(now) - Ticks(created)) / 10;
}

}  // namespace

void MarkLaunchStage(LaunchStage stage) {
  const auto index = static_cast<size_t>(stage);
  if (index >= g_times.size() || g_times[index].load(std::memory_order_relaxed) != kUnset) return;
  std::int64_t expected = kUnset;
  // The relaxed check above cheaply skips a repeated mark; this exchange settles a race between
  // threads, and a failed time query (0) is stored as 1 so the stage still counts as reached.
  if (!g_times[index].compare_exchange_strong(expected, std::max<std::int64_t>(1, SinceProcessStart()))) return;
  if (stage != LaunchStage::kFirstFrame) return;
  std::lock_guard<std::mutex> hold(SinkLock());
  // Only the thread whose exchange stored the first frame gets here, so the sink hears the profile
  // once.
  if (Sink()) Sink()(FormatLaunchProfile(CurrentLaunchTimes()));
}

void SetLaunchProfileSink(std::function<void(const std::wstring&)> sink) {
  std::lock_guard<std::mutex> hold(SinkLock());
  Sink() = std::move(sink);
}

LaunchTimes CurrentLaunchTimes() {
  LaunchTimes times;
  for (size_t i = 0; i < times.size(); ++i)
    if (const std::int64_t t = g_times[i].load(); t != kUnset) times[i] = t;
  return times;
}

std::wstring FormatLaunchProfile(const LaunchTimes& times) {
  std::wstring text = L"launch profile, ms from the process start:";
  bool first = true;
  for (size_t i = 0; i < times.size(); ++i) {
    if (!times[i]) continue;
    wchar_t value[32] = {};
    std::swprintf(value, std::size(value), L"%.1f", static_cast<double>(*times[i]) / 1000.0);
    text += first ? L" " : L", ";
    text += kStageNames[i];
    text += L' ';
    text += value;
    first = false;
  }
  return text;
}

}  // namespace basic_lib
