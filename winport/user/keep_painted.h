// For winport's own long loops (file and AVI writes): never included by the programs.
#pragma once

namespace winport {

// While a dialog is up and its command works for long, lets its windows repaint (never handling
// input), at most every 50 ms; costs a clock reading otherwise, and nothing before the first
// window call.
void KeepWindowsPainted();

}  // namespace winport
