// The name every box is captioned with and the dialog is titled by.
#include "../common/messages.h"

const char programName[] = "Stackle";
