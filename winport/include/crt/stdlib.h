// The C library's <stdlib.h>, with what the Windows runtime adds to it: the argument vector
// split by the start-up (__argc, __argv).
#pragma once

#include_next <stdlib.h>

extern "C" int __argc;
extern "C" char** __argv;
