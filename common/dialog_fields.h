// Reading both dialogs' fields, and refusing one with a warning.
#pragma once

// Shows text with the warning icon and, once it is dismissed, puts the focus on the control.
void WarnAndFocus(int controlId, const char* text);

// Reads the name field into name (frameNameBuffer bytes: at most 767 characters, as typed).
// True when it holds a name; an empty field is refused with the focus on its "..." button.
bool ReadNameField(int field, int button, const char* refusal, char* name);
