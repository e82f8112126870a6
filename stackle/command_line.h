#pragma once

// Checks the arguments of a command-line start (__argc, __argv) and runs the strip once.
void RunCommandLine();
