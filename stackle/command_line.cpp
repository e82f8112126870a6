#include "command_line.h"

#include "common/messages.h"
#include "common/numbers.h"
#include "strip_engine.h"

#include <stdlib.h>

void RunCommandLine() {
  if (__argc != 4) {
    ShowMessage("Syntax:\n STACKLE <frames> <infile> <outfile>", MB_ICONWARNING);
    return;
  }
  int frameCount = ParseArgumentNumber(__argv[1]);
  if (frameCount < STRIP_MIN_FRAMES || frameCount > STRIP_MAX_FRAMES) {
    ShowMessage(invalidStripFrameCount, MB_ICONWARNING);
    return;
  }
  JoinStrip(__argv[2], __argv[3], frameCount);
}
