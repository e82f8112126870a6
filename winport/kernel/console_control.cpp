// Console control events over POSIX signals: Ctrl+C is SIGINT, a closed terminal SIGHUP, the
// system ending the process SIGTERM. The routines run in the signal handler itself, last added
// first, so everything here that the handler reaches is async-signal-safe: atomics, and the
// signal calls alone. They run on the main thread only, as the thread whose state they read:
// Qt's threads start with the signals blocked (ConsoleSignalsBlocked), and a signal that still
// reaches another thread is sent on to the main one.
#include "console_control.h"

#include <windows.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

struct ConsoleSignal {
  int signal;
  DWORD event;
};

const ConsoleSignal consoleSignals[] = {
    {SIGINT, CTRL_C_EVENT}, {SIGHUP, CTRL_CLOSE_EVENT}, {SIGTERM, CTRL_SHUTDOWN_EVENT}};

constexpr int maxRoutines = 8;
std::atomic<PHANDLER_ROUTINE> routines[maxRoutines];
std::atomic<int> routineCount{0};
std::atomic<bool> ctrlCIgnored{false};
std::atomic<bool> ending{false};
bool handlersInstalled = false;

DWORD EventOf(int signal) {
  for (const ConsoleSignal& each : consoleSignals) {
    if (each.signal == signal) return each.event;
  }
  return CTRL_C_EVENT;
}

// As the signal would have ended the process without a handler, so that whoever waits for it
// sees which signal it was.
void EndBy(int signal) {
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  sigaction(signal, &fallback, nullptr);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  raise(signal);
  pthread_sigmask(SIG_UNBLOCK, &only, nullptr);  // the signal, pending, ends the process here
  _exit(128 + signal);
}

// The main thread's id is the process's.
bool OnMainThread() { return syscall(SYS_gettid) == getpid(); }

// Windows ends the process once the close and shutdown events are handled; Ctrl+C it ends
// only when no routine handles it.
void OnConsoleSignal(int signal) {
  int savedErrno = errno;
  if (!OnMainThread()) {
    syscall(SYS_tgkill, getpid(), getpid(), signal);  // pending there while it blocks it
    errno = savedErrno;
    return;
  }
  DWORD event = EventOf(signal);
  bool handled = event == CTRL_C_EVENT && ctrlCIgnored.load();
  ending.store(!handled);
  for (int at = routineCount.load() - 1; at >= 0 && !handled; --at) {
    PHANDLER_ROUTINE routine = routines[at].load();
    handled = routine != nullptr && routine(event);
  }
  if (!handled || event != CTRL_C_EVENT) EndBy(signal);
  ending.store(false);
  errno = savedErrno;
}

// A signal ignored when first asked (nohup, a shell's background job) stays ignored, as the
// one who started the process meant; the start-up ignores none of these three.
void InstallHandlers() {
  if (handlersInstalled) return;
  handlersInstalled = true;
  struct sigaction handler {};
  handler.sa_handler = OnConsoleSignal;
  handler.sa_flags = SA_RESTART;
  sigemptyset(&handler.sa_mask);
  for (const ConsoleSignal& each : consoleSignals) sigaddset(&handler.sa_mask, each.signal);
  for (const ConsoleSignal& each : consoleSignals) {
    struct sigaction current {};
    if (sigaction(each.signal, nullptr, &current) != 0 || current.sa_handler == SIG_IGN) continue;
    sigaction(each.signal, &handler, nullptr);
  }
}

// The table changes with the signals blocked in the main thread, the only one whose handler
// reads it, so that the handler never sees it half changed.
using SignalsHeld = winport::ConsoleSignalsBlocked;

BOOL AddRoutine(PHANDLER_ROUTINE routine) {
  SignalsHeld held;
  int count = routineCount.load();
  if (count == maxRoutines) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
  routines[count].store(routine);
  routineCount.store(count + 1);
  InstallHandlers();
  return TRUE;
}

BOOL RemoveRoutine(PHANDLER_ROUTINE routine) {
  SignalsHeld held;
  int count = routineCount.load();
  for (int at = count - 1; at >= 0; --at) {
    if (routines[at].load() != routine) continue;
    for (int next = at + 1; next < count; ++next) routines[next - 1].store(routines[next].load());
    routineCount.store(count - 1);
    return TRUE;
  }
  SetLastError(ERROR_INVALID_PARAMETER);
  return FALSE;
}

}  // namespace

namespace winport {

bool IsInConsoleRoutine() { return ending.load(); }

ConsoleSignalsBlocked::ConsoleSignalsBlocked() {
  sigset_t held;
  sigemptyset(&held);
  for (const ConsoleSignal& each : consoleSignals) sigaddset(&held, each.signal);
  pthread_sigmask(SIG_BLOCK, &held, &saved);
}

ConsoleSignalsBlocked::~ConsoleSignalsBlocked() { pthread_sigmask(SIG_SETMASK, &saved, nullptr); }

}  // namespace winport

// A null routine sets whether Ctrl+C is ignored, as on Windows.
BOOL WINAPI SetConsoleCtrlHandler(PHANDLER_ROUTINE routine, BOOL add) {
  if (routine == nullptr) {
    SignalsHeld held;
    ctrlCIgnored.store(add != FALSE);
    if (add) InstallHandlers();
    return TRUE;
  }
  return add ? AddRoutine(routine) : RemoveRoutine(routine);
}
