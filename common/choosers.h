// The two file choosers that fill both dialogs' name fields, and the filters they offer.
#pragma once

// Filter lists as the choosers take them: pairs of description and patterns, one more NUL.
extern const char bitmapFileFilter[];
extern const char videoFileFilter[];

// What a program's output chooser offers.
struct OutputChoice {
  const char* filter;
  const char* defaultExtension;  // without the dot
};

// Each opens its chooser on the name in its field; a chosen file's full name replaces the
// field's text, and giving up changes nothing. The output chooser offers what choice says.
void ChooseFirstFrame();
void ChooseOutput(const OutputChoice& choice);
