#pragma once

// Checks the arguments of a command-line start (__argc, __argv) and makes the movie once.
void RunCommandLine();
