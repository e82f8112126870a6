// Which backend answers the window calls, decided once per process.
#include "backend.h"

#include "winport/kernel/long_io.h"
#include "display.h"
#include "qt_module.h"

#include <atomic>

namespace winport {
namespace {

// The decided backend, for the paint hook to read without waiting on the decision.
std::atomic<const Backend*> decided{nullptr};

// A long command (a movie of 999 frames) would leave the dialog unpainted for seconds, and the
// desktop would offer to end the program: its reads and writes let the windows repaint.
void PaintDuringLongIo() { decided.load(std::memory_order_acquire)->processPaintEvents(); }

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
    if (chosen != &NullBackend()) SetLongIoHook(PaintDuringLongIo);
    return chosen;
  }();
  return *backend;
}

}  // namespace winport
