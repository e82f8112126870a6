// A window module of another build, for the tests that a program refuses one: it says it was
// built with another version of the table (or, built with PREDATES_THE_CHECK, says nothing of
// its version, as modules made before the check), and ends the process at once, with a signal
// the test sees, if the program ever calls it.
#include <cstdint>
#include <cstdlib>

#ifndef PREDATES_THE_CHECK
extern "C" const uint32_t winport_QtModuleVersion = 0xFFFFu;
#endif

extern "C" bool winport_ConnectQt() { std::abort(); }
