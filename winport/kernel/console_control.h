// Inside winport only: whether the process is in a console control routine, on its way to end,
// and the console signals held off the calling thread.
#pragma once

#include <csignal>

namespace winport {

// True while the routines of a console event run that ends the process unless a routine
// handles it (async-signal-safe).
bool IsInConsoleRoutine();

// While this lives, the console signals (SIGINT, SIGHUP, SIGTERM) wait, pending, off the calling
// thread; threads it starts meanwhile keep them blocked for good, so that only the main thread
// handles them.
class ConsoleSignalsBlocked {
 public:
  ConsoleSignalsBlocked();
  ~ConsoleSignalsBlocked();
  ConsoleSignalsBlocked(const ConsoleSignalsBlocked&) = delete;
  ConsoleSignalsBlocked& operator=(const ConsoleSignalsBlocked&) = delete;

 private:
  sigset_t saved;
};

}  // namespace winport
