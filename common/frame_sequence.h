// Naming of a frame sequence: every frame's file name follows from the first one by counting
// up the decimal number just before its last dot.
#pragma once

// A frame name lives in a buffer of this many bytes: at most 767 characters and the NUL.
const int frameNameBuffer = 768;
const int maxFrameName = frameNameBuffer - 1;

struct FrameSequence {
  const char* firstName;  // the caller's text, unchanged for the whole run
  int fieldEnd;           // position of the last '.', or the name's length without one
  int digitCount;         // digits immediately before fieldEnd
  int startNumber;        // their value; INT32_MAX for a field beyond 32 bits
};

// True when the name fits a frame name buffer; a longer one is treated as a file that cannot be
// opened or created.
bool FitsFrameName(const char* name);

FrameSequence ParseFrameSequence(const char* firstName);

// Fills name (frameNameBuffer bytes) with the name of the frame at the given offset (0 or
// more) from the first.
void BuildFrameName(const FrameSequence& sequence, int offset, char* name);
