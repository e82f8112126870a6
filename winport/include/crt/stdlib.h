// The C library's <stdlib.h>, with what the Windows runtime adds to it: the argument vector
// split by the start-up (__argc, __argv) and its atoi, which saturates instead of wrapping.
#pragma once

#include_next <stdlib.h>

extern "C" int __argc;
extern "C" char** __argv;

namespace winport {
int Atoi(const char* text);
}

// glibc's atoi wraps a value beyond 32 bits ("4294967298" would become 2).
#define atoi(text) ::winport::Atoi(text)
