// What the dialogs of both programs share: refusing a field with a warning, and the two file
// choosers that fill the name fields.
#pragma once

#include "program_ids.h"

#include <windows.h>

// The controls both dialogs hold.
const int firstFileField = IDC_FIRST_FILE;
const int firstFileButton = IDC_FIRST_FILE_BUTTON;  // its "..."
const int framesField = IDC_FRAMES;
const int framesUpDown = IDC_FRAMES_UPDOWN;
const int outputField = IDC_OUTPUT;
const int outputButton = IDC_OUTPUT_BUTTON;  // its "..."

// Filter lists as the choosers take them: pairs of description and patterns, one more NUL.
extern const char bitmapFileFilter[];
extern const char videoFileFilter[];

// What a program's output chooser offers.
struct OutputChoice {
  const char* filter;
  const char* defaultExtension;  // without the dot
};

// Shows text with the warning icon and, once it is dismissed, puts the focus on the control.
void WarnAndFocus(int controlId, const char* text);

// Reads the name field into name (frameNameBuffer bytes: at most 767 characters, as typed).
// True when it holds a name; an empty field is refused with the focus on its "..." button.
bool ReadNameField(int field, int button, const char* refusal, char* name);

// Each opens its chooser on the name in its field; a chosen file's full name replaces the
// field's text, and giving up changes nothing. The output chooser offers what choice says.
void ChooseFirstFrame();
void ChooseOutputFile(const OutputChoice& choice);
