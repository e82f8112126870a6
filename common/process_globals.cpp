/*
 * Holds what boxes and the progress line share; that line shows only while mainDialog is null.
 */
#include "process_globals.h"

HWND mainDialog = nullptr;
const char* programName = "";
