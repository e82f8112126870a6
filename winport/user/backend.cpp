// Which backend answers the window calls, decided once per process.
#include "backend.h"

#include "keep_painted.h"
#include "qt_module.h"

#include <atomic>
#include <chrono>

namespace winport {
namespace {

// Null until the first call that needs a window has decided: until then no window can be up.
std::atomic<const Backend*> decided{nullptr};

// A display that cannot serve (no module to show windows on, no Qt platform that can open it, a
// server that refuses us): the null backend says so once, instead of answering as if there were
// no display at all.
const Backend* Decide() {
  static Backend qt = NullBackend();  // entries the module leaves unset answer as without display
  if (!HasDisplay(WindowModuleFailure())) return &NullBackend();
  if (!ConnectQtModule(qt, WindowModuleFailure())) return &NullBackend();
  return &qt;
}

}  // namespace

std::string& WindowModuleFailure() {
  static std::string failure;
  return failure;
}

const Backend& CurrentBackend() {
  static const Backend* backend = [] {
    const Backend* chosen = Decide();
    decided.store(chosen, std::memory_order_release);
    return chosen;
  }();
  return *backend;
}

// A long command (a movie of 999 frames) would leave the dialog unpainted for seconds, and the
// desktop would offer to end the program. The clock keeps the cost to a few nanoseconds a call.
void KeepWindowsPainted() {
  const Backend* backend = decided.load(std::memory_order_acquire);
  if (backend == nullptr || backend == &NullBackend()) return;
  using Clock = std::chrono::steady_clock;
  static Clock::time_point lastPainted;
  Clock::time_point now = Clock::now();
  if (now - lastPainted < std::chrono::milliseconds(50)) return;
  lastPainted = now;
  backend->processPaintEvents();
}

}  // namespace winport
