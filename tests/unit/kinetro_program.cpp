// The movie tests run the movie joiner's code under its own name.
#include "../../shared/messages.h"

const char programName[] = "Kinetro";
