#include "long_io.h"

#include <atomic>
#include <chrono>

namespace winport {
namespace {

std::atomic<LongIoHook> installed{nullptr};

}  // namespace

void SetLongIoHook(LongIoHook hook) { installed.store(hook, std::memory_order_release); }

// The clock keeps the cost to a few nanoseconds a call, however small the writes.
void CallLongIoHook() {
  LongIoHook hook = installed.load(std::memory_order_acquire);
  if (hook == nullptr) return;
  using Clock = std::chrono::steady_clock;
  static Clock::time_point lastCalled;
  Clock::time_point now = Clock::now();
  if (now - lastCalled < std::chrono::milliseconds(50)) return;
  lastCalled = now;
  hook();
}

}  // namespace winport
