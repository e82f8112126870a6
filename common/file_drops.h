// Files dropped on a dialog: which name field a drop fills, and with what.
#pragma once

#include <windows.h>

#include <shellapi.h>

// Whether name ends in one of the filter's patterns ("*.bmp;*.dib"), letters in either case.
bool MatchesFilterPatterns(const char* name, const char* patterns);

// The first pattern list of a chooser's filter list: the text after its first description.
const char* FirstFilterPatterns(const char* filter);

struct OutputChoice;

// A drop on the output field gives it one file of the program's output type (output's filter);
// a drop anywhere else gives the first-file field one bitmap. Anything else (several files, a
// name too long for a field, another type) changes nothing. The drop is released in every case.
void TakeDroppedFile(HDROP drop, const OutputChoice& output);
