// A long command-line run's progress, for a person watching a terminal: one line on standard
// error, "Kinetro: 12 of 999 frames done, reading shot12.bmp", shown once the run has taken
// about a second, only when standard error is a terminal and no dialog is open, and erased
// before any box is written, so that what a script reads stays exactly the boxes. Where no
// terminal can be had (the Windows programs) it shows nothing.
#pragma once

// Before the engine reads a frame: done frames of count are written, name is read next.
void ShowFrameProgress(int done, int count, const char* name);

// Erases the line, if one is shown; ShowMessage calls it before every box.
void EndFrameProgress();
