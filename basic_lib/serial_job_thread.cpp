#include "basic_lib/serial_job_thread.h"

#include <process.h>

namespace basic_lib {
namespace {

// Waits for an object while delivering the messages that other threads send to this one (never posted
// ones: those stay queued for the thread's own loop).
bool WaitServingSentMessages(HANDLE object, DWORD timeout_ms) {
  const ULONGLONG start = GetTickCount64();
  for (;;) {
    DWORD left = INFINITE;
    if (timeout_ms != INFINITE) {
      const ULONGLONG spent = GetTickCount64() - start;
      if (spent >= timeout_ms) return WaitForSingleObject(object, 0) == WAIT_OBJECT_0;
      left = static_cast<DWORD>(timeout_ms - spent);
    }
    const DWORD woke = MsgWaitForMultipleObjectsEx(1, &object, left, QS_SENDMESSAGE, 0);
    if (woke == WAIT_OBJECT_0) return true;
    if (woke != WAIT_OBJECT_0 + 1) return WaitForSingleObject(object, 0) == WAIT_OBJECT_0;
    MSG msg;
    PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);  // delivers the sent messages
  }
}

}  // namespace

SerialJobThread::SerialJobThread() : state_(std::make_shared<State>()) {}

SerialJobThread::~SerialJobThread() { StopJobs(INFINITE); }

void SerialJobThread::PostJob(std::function<void()> job) {
  std::lock_guard guard(state_->lock);
  state_->jobs.push_back(std::move(job));
  if (state_->thread) return;
  auto* start = new Start{state_};
  unsigned id = 0;
  // Suspended, so the handle and id are recorded before the thread looks for them.
  state_->thread.reset(reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, ThreadMain, start, CREATE_SUSPENDED, &id)));
  if (!state_->thread) {
    delete start;
    return;
  }
  state_->thread_id = id;
  ResumeThread(state_->thread.get());
}

unsigned __stdcall SerialJobThread::ThreadMain(void* param) {
  std::unique_ptr<Start> start(static_cast<Start*>(param));
  State& s = *start->state;
  for (;;) {
    std::function<void()> job;
    {
      std::lock_guard guard(s.lock);
      if (s.thread_id != GetCurrentThreadId()) return 0;  // forgotten by a stop that timed out
      if (s.jobs.empty()) {
        s.thread.reset();
        s.thread_id = 0;
        return 0;
      }
      job = std::move(s.jobs.front());
      s.jobs.pop_front();
    }
    job();
  }
}

bool SerialJobThread::StopJobs(DWORD timeout_ms) {
  basic_lib::ScopedKernelHandle wait;
  {
    std::lock_guard guard(state_->lock);
    std::deque<std::function<void()>>().swap(state_->jobs);
    if (!state_->thread || state_->thread_id == GetCurrentThreadId()) return true;
    HANDLE copy = nullptr;
    if (!DuplicateHandle(GetCurrentProcess(), state_->thread.get(), GetCurrentProcess(), &copy, SYNCHRONIZE, FALSE, 0))
      return false;
    wait.reset(copy);
  }
  const bool ended = WaitServingSentMessages(wait.get(), timeout_ms);
  wait.reset();
  if (!ended) {
    std::lock_guard guard(state_->lock);
    state_->thread.reset();
    state_->thread_id = 0;
  }
  return ended;
}

bool SerialJobThread::running() const {
  std::lock_guard guard(state_->lock);
  return state_->thread.valid();
}

}  // namespace basic_lib
