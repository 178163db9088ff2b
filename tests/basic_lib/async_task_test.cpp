// The task queue with a real message loop and the real thread pool.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <new>
#include <string>
#include <vector>

#include "tests/support/message_pump.h"
#include "basic_lib/async_task.h"

using namespace basic_lib;
using namespace std::chrono_literals;

using test_support::PumpUntil;

namespace {

// What happened, in order, across threads.
struct Journal {
  // Tasks log from pool threads while the test thread reads, so every access goes through this
  // lock.
  std::mutex lock;
  std::vector<std::string> lines;
  void Add(const std::string& line) {
    std::lock_guard<std::mutex> hold(lock);
    lines.push_back(line);
  }
  // Returns a snapshot under the lock, so predicates and assertions never read the vector while a
  // worker appends.
  std::vector<std::string> Copy() {
    std::lock_guard<std::mutex> hold(lock);
    return lines;
  }
};

// Logs each step of a task's life, run, ran, complete and destroyed, so tests can check both which
// steps happened and their order.
class LoggedTask : public CAsyncTask {
 public:
  LoggedTask(Journal& j, std::string name, int work_ms = 20, bool until_cancelled = false)
      : j_(j), name_(std::move(name)), work_ms_(work_ms), until_cancelled_(until_cancelled) {}
  // The destructor entry shows when the queue has let go of the task, including tasks dropped
  // without running.
  ~LoggedTask() override { j_.Add(name_ + ":destroyed"); }
  void Run() override {
    j_.Add(name_ + ":run");
    // With until_cancelled, Run polls KeepRunning every 2 ms instead of sleeping a fixed time, so
    // only a cancel ends it.
    if (until_cancelled_) {
      while (KeepRunning()) Sleep(2);
    } else {
      Sleep(static_cast<DWORD>(work_ms_));
    }
    j_.Add(name_ + ":ran");
  }
  void OnComplete() override { j_.Add(name_ + ":complete"); }
  std::atomic<bool>* finished = nullptr;

 private:
  Journal& j_;
  std::string name_;
  int work_ms_;
  bool until_cancelled_;
};

bool Has(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

}  // namespace

TEST(AsyncTaskQueue, TasksRunOneAfterAnother) {
  Journal j;
  CAsyncTaskQueue queue;
  for (const char* name : {"a", "b", "c"}) queue.AddTask(std::make_unique<LoggedTask>(j, name));
  // Right after the third AddTask the first task is already running and the other two wait, so one
  // queue runs one task at a time.
  EXPECT_EQ(queue.running_count(), 1u);
  EXPECT_EQ(queue.pending_count(), 2u);
  // Completions reach this thread only while it pumps messages, so the test pumps until the last
  // task is gone.
  ASSERT_TRUE(PumpUntil([&] { return Has(j.Copy(), "c:destroyed"); }));
  // Each task finishes completely, destruction included, before the next one starts.
  const std::vector<std::string> expected{"a:run", "a:ran", "a:complete", "a:destroyed", "b:run", "b:ran",
                                          "b:complete", "b:destroyed", "c:run", "c:ran", "c:complete", "c:destroyed"};
  EXPECT_EQ(j.Copy(), expected);
}

TEST(AsyncTaskQueue, CancelAllDropsPendingAndStillCompletesTheRunningOne) {
  Journal j;
  CAsyncTaskQueue queue;
  queue.AddTask(std::make_unique<LoggedTask>(j, "long", 0, true));
  queue.AddTask(std::make_unique<LoggedTask>(j, "p1"));
  queue.AddTask(std::make_unique<LoggedTask>(j, "p2"));
  // Waiting for long to start matters: cancelling earlier could drop it unrun like the others.
  ASSERT_TRUE(PumpUntil([&] { return Has(j.Copy(), "long:run"); }));
  // CancelAll empties the pending list at once and makes KeepRunning return false in the running
  // task.
  queue.CancelAll();
  EXPECT_EQ(queue.pending_count(), 0u);
  ASSERT_TRUE(PumpUntil([&] { return Has(j.Copy(), "long:destroyed"); }));
  const auto lines = j.Copy();
  EXPECT_TRUE(Has(lines, "p1:destroyed") && Has(lines, "p2:destroyed"));
  EXPECT_FALSE(Has(lines, "p1:run") || Has(lines, "p2:run")) << "dropped unrun";
  // Cancelling does not skip OnComplete for the task that was already running.
  EXPECT_TRUE(Has(lines, "long:complete")) << "the running one still completes";
}

TEST(AsyncTaskQueue, WaitRunningReplacesTheWindowOnlyWhenSomethingRuns) {
  Journal j;
  CAsyncTaskQueue queue;
  const HWND first = queue.hwnd();
  // With nothing running, WaitRunning leaves the queue window in place.
  queue.WaitRunning();
  EXPECT_EQ(queue.hwnd(), first) << "nothing running: same window";

  // 150 ms of work leaves time to call WaitRunning while the task is mid-run.
  queue.AddTask(std::make_unique<LoggedTask>(j, "w", 150));
  ASSERT_TRUE(PumpUntil([&] { return Has(j.Copy(), "w:run"); }));
  // WaitRunning blocks until Run has returned, but OnComplete still needs the message loop;
  // meanwhile the old queue window is destroyed and a new one made.
  queue.WaitRunning();
  auto lines = j.Copy();
  EXPECT_TRUE(Has(lines, "w:ran")) << "returns only after Run";
  EXPECT_FALSE(Has(lines, "w:complete")) << "completes later";
  EXPECT_NE(queue.hwnd(), first);
  EXPECT_FALSE(IsWindow(first));
  ASSERT_TRUE(PumpUntil([&] { return Has(j.Copy(), "w:complete"); }));
}

namespace {

// Forwards a message to a target window through the queue and stores 1 or 0 for whether the send
// succeeded.
class ForwardingTask : public CAsyncTask {
 public:
  // With wait_for_ui, the task forwards only once the UI thread is inside WaitRunning, which begins by
  // destroying the queue window the task knows.
  ForwardingTask(bool wait_for_ui, HWND target, std::atomic<int>& result)
      : wait_for_ui_(wait_for_ui), target_(target), result_(result) {}
  void Run() override {
    // Polls for up to about 5 s until the known queue window is gone, the sign that the UI thread
    // has entered WaitRunning.
    for (int i = 0; wait_for_ui_ && IsWindow(queue_window()) && i < 5000; ++i) Sleep(1);
    // With the queue window gone, the send must fail rather than wait on a UI thread that is
    // itself waiting for this task.
    result_ = SendThroughQueue(target_, WM_NULL, 0, 0) ? 1 : 0;
  }

 private:
  bool wait_for_ui_;
  HWND target_;
  std::atomic<int>& result_;
};

}  // namespace

TEST(AsyncTaskQueue, AForwardWhileTheUiWaitsFailsInsteadOfDeadlocking) {
  CAsyncTaskQueue queue;
  HWND target = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  std::atomic<int> result{-1};
  queue.AddTask(std::make_unique<ForwardingTask>(true, target, result));
  const auto t0 = std::chrono::steady_clock::now();
  // The UI thread blocks here while the task tries to reach it; returning well under 5 s shows the
  // two did not wait on each other.
  queue.WaitRunning();
  EXPECT_LT(std::chrono::steady_clock::now() - t0, 5s) << "no deadlock";
  EXPECT_EQ(result.load(), 0) << "the send failed";

  // Outside a wait the forward reaches the target.
  std::atomic<int> delivered{-1};
  queue.AddTask(std::make_unique<ForwardingTask>(false, target, delivered));
  // The target window belongs to this thread, so the forward is delivered only while it pumps.
  ASSERT_TRUE(PumpUntil([&] { return delivered.load() >= 0; }));
  EXPECT_EQ(delivered.load(), 1);
  DestroyWindow(target);
}

TEST(AsyncTaskQueue, DestroyingAQueueWaitsAndNeverCompletes) {
  Journal j;
  {
    CAsyncTaskQueue queue;
    // d works 100 ms, long enough to still be running when the queue goes out of scope.
    queue.AddTask(std::make_unique<LoggedTask>(j, "d", 100));
    queue.AddTask(std::make_unique<LoggedTask>(j, "later"));
    ASSERT_TRUE(PumpUntil([&] { return Has(j.Copy(), "d:run"); }));
  }
  const auto lines = j.Copy();
  // The destructor waited for Run to end, destroyed the task without OnComplete, and dropped later
  // without running it.
  EXPECT_TRUE(Has(lines, "d:ran"));
  EXPECT_FALSE(Has(lines, "d:complete"));
  EXPECT_TRUE(Has(lines, "d:destroyed"));
  EXPECT_FALSE(Has(lines, "later:run"));
  // Nothing arrives later either.
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
  EXPECT_FALSE(Has(j.Copy(), "d:complete"));
}

namespace {

// Two of these meet only if they run at the same time: each counts its arrival and waits up to
// about 2 s for the other.
class BarrierTask : public CAsyncTask {
 public:
  BarrierTask(std::atomic<int>& arrived, std::atomic<int>& met) : arrived_(arrived), met_(met) {}
  void Run() override {
    ++arrived_;
    for (int i = 0; i < 2000 && arrived_.load() < 2; ++i) Sleep(1);
    // met reaches 2 only when both tasks saw the other arrive.
    if (arrived_.load() >= 2) ++met_;
  }

 private:
  std::atomic<int>& arrived_;
  std::atomic<int>& met_;
};

class Probe : public CAsyncTask {
 public:
  void Run() override {}
};

}  // namespace

TEST(AsyncTaskQueue, QueuesRunSideBySideAndIdsCountAcrossThem) {
  std::atomic<int> arrived{0}, met{0};
  CAsyncTaskQueue one, two;
  one.AddTask(std::make_unique<BarrierTask>(arrived, met));
  two.AddTask(std::make_unique<BarrierTask>(arrived, met));
  ASSERT_TRUE(PumpUntil([&] { return one.running_count() == 0 && two.running_count() == 0; }));
  EXPECT_EQ(met.load(), 2) << "both ran at the same time";

  // Ids come from one counter for every task object, queued or not, rising by one per construction
  // and starting above 0.
  Probe a, b, c;
  EXPECT_EQ(b.id(), a.id() + 1);
  EXPECT_EQ(c.id(), b.id() + 1);
  EXPECT_GT(a.id(), 0);
}

namespace {

// Throws from Run the way a worker runs out of memory for a huge picture.
class ThrowingTask : public CAsyncTask {
 public:
  explicit ThrowingTask(Journal& j) : j_(j) {}
  void Run() override {
    j_.Add("throwing:run");
    throw std::bad_alloc();
  }
  // failed() tells OnComplete whether Run ended by an exception.
  void OnComplete() override { j_.Add(failed() ? "throwing:failed" : "throwing:complete"); }

 private:
  Journal& j_;
};

}  // namespace

TEST(AsyncTaskQueue, AnExceptionEndsOnlyItsTaskWhichCompletesAsFailed) {
  Journal j;
  CAsyncTaskQueue queue;
  queue.AddTask(std::make_unique<ThrowingTask>(j));
  queue.AddTask(std::make_unique<LoggedTask>(j, "next"));
  // next running and completing shows the exception ended only its own task.
  ASSERT_TRUE(PumpUntil([&] { return Has(j.Copy(), "next:complete"); }));
  const auto lines = j.Copy();
  EXPECT_TRUE(Has(lines, "throwing:failed"));
  EXPECT_FALSE(Has(lines, "throwing:complete"));
  EXPECT_TRUE(Has(lines, "next:ran")) << "the pool and the queue go on";

  // Run on the calling thread through the same boundary.
  ThrowingTask direct(j);
  // RunGuarded runs the task on this thread, catches what Run throws and marks the task failed.
  RunGuarded(direct);
  EXPECT_TRUE(direct.failed());
}
