#include "command_line.h"

#include "../shared/messages.h"
#include "movie_engine.h"

#include <stdlib.h>

namespace {
const int minFrames = 2;
const int maxFrames = 999;
const int minRate = 10;
}  // namespace

void RunCommandLine() {
  if (__argc != 5) {
    ShowMessage("Syntax:\n KINETRO <frames> <fps> <infile> <outfile>", MB_ICONWARNING);
    return;
  }
  int frameCount = atoi(__argv[1]);
  if (frameCount < minFrames || frameCount > maxFrames) {
    ShowMessage("Invalid frame count (valid range: 2..999)", MB_ICONWARNING);
    return;
  }
  int rate = atoi(__argv[2]);
  if (rate < minRate) {
    ShowMessage("Invalid frame per second (must be >= 10)", MB_ICONWARNING);
    return;
  }
  JoinMovie(__argv[3], __argv[4], frameCount, rate);
}
