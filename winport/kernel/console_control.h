// Inside winport only: whether the process is in a console control routine, on its way to end.
#pragma once

namespace winport {

// True while the routines of a console event run that ends the process unless a routine
// handles it (async-signal-safe).
bool IsInConsoleRoutine();

}  // namespace winport
