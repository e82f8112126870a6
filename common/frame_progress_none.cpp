// A GUI program on Windows has no terminal to show progress on.
#include "frame_progress.h"

void ShowFrameProgress(int, int, const char*) {}

void EndFrameProgress() {}
