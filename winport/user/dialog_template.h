// Dialog templates as the resource compiler writes them (the standard binary DLGTEMPLATE of a
// DIALOG statement), read into plain records.
#pragma once

#include <windows.h>

#include <cstddef>
#include <string>
#include <vector>

namespace winport {

// One control of a template. Positions and sizes are in dialog units.
struct ControlTemplate {
  DWORD style = 0;
  DWORD exStyle = 0;
  short x = 0;
  short y = 0;
  short cx = 0;
  short cy = 0;
  int id = -1;            // the template's WORD, 0xFFFF read as -1: no id of its own
  std::string className;  // "BUTTON", "EDIT", "STATIC", ... for the predefined atoms
  std::string text;
};

struct DialogTemplate {
  DWORD style = 0;
  DWORD exStyle = 0;
  short x = 0;
  short y = 0;
  short cx = 0;
  short cy = 0;
  std::string caption;
  WORD pointSize = 0;    // with DS_SETFONT only
  std::string fontName;  // with DS_SETFONT only
  std::vector<ControlTemplate> controls;
};

// Reads a binary dialog template; false for bytes that are no whole template.
bool ParseDialogTemplate(const BYTE* bytes, size_t size, DialogTemplate& dialog);

}  // namespace winport
