// Checks on the files of a frame sequence that both programs make before writing output.
#pragma once

#include "frame_sequence.h"

// True when the output names an existing file that is also one of the run's frames (the first
// name as given, or any of the count frames built from it): the same file, whatever spelling
// or link leads to it. Creating the output would empty that frame.
bool OutputIsAFrame(const FrameSequence& sequence, int count, const char* outputName);
