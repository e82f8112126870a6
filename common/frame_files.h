// Checks on the files of a frame sequence that both programs make before writing output, and
// while reading each frame.
#pragma once

#include "frame_sequence.h"

#include <windows.h>

// True when the output names an existing file that is also one of the run's frames (the first
// name as given, or any of the count frames built from it): the same file, whatever spelling
// or link leads to it. Creating the output would empty that frame.
bool OutputIsAFrame(const FrameSequence& sequence, int count, const char* outputName);

// Which file a name or handle leads to, and what it held then: enough to tell that a frame was
// replaced or written to while it was read. Frame locks are advisory on some systems, and a
// writer that ignores them would otherwise tear a frame into the output unseen.
struct FileState {
  DWORD volume;
  DWORD indexHigh;
  DWORD indexLow;
  DWORD sizeHigh;
  DWORD sizeLow;
  FILETIME lastWrite;
};

bool ReadFileState(HANDLE file, FileState& state);

// Asks for the state without reading the file, so that a file held by another program still
// answers. False when there is no such file.
bool ReadFileStateByName(const char* name, FileState& state);

bool IsSameFile(const FileState& a, const FileState& b);

// The same file, of the same size, not written to in between.
bool IsUnchanged(const FileState& before, const FileState& after);
