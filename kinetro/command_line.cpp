#include "command_line.h"

#include "common/messages.h"
#include "common/numbers.h"
#include "movie_engine.h"

#include <stdlib.h>

void RunCommandLine() {
  if (__argc != 5) {
    ShowMessage("Syntax:\n KINETRO <frames> <fps> <infile> <outfile>", MB_ICONWARNING);
    return;
  }
  int frameCount = ParseArgumentNumber(__argv[1]);
  if (frameCount < MOVIE_MIN_FRAMES || frameCount > MOVIE_MAX_FRAMES) {
    ShowMessage(invalidMovieFrameCount, MB_ICONWARNING);
    return;
  }
  int rate = ParseArgumentNumber(__argv[2]);
  if (rate < MOVIE_MIN_RATE) {
    ShowMessage(invalidMovieRate, MB_ICONWARNING);
    return;
  }
  JoinMovie(__argv[3], __argv[4], frameCount, rate);
}
