#include "command_line.h"

#include "../shared/messages.h"
#include "strip_engine.h"

#include <stdlib.h>

namespace {
const int minFrames = 2;
const int maxFrames = 99;
}  // namespace

void RunCommandLine() {
  if (__argc != 4) {
    ShowMessage("Syntax:\n STACKLE <frames> <infile> <outfile>", MB_ICONWARNING);
    return;
  }
  int frameCount = atoi(__argv[1]);
  if (frameCount < minFrames || frameCount > maxFrames) {
    ShowMessage("Invalid frame count (valid range: 2..99)", MB_ICONWARNING);
    return;
  }
  JoinStrip(__argv[2], __argv[3], frameCount);
}
