// The standard binary dialog template that a DIALOG statement compiles to: a DLGTEMPLATE with
// its menu, class, caption and font, then one DWORD-aligned DLGITEMTEMPLATE per control with
// its class, text and creation data.
#include "dialog_template.h"

#include "resource_bytes.h"

#include <utility>

namespace winport {
namespace {

// The predefined classes that a template names by atom.
struct ClassAtom {
  WORD atom;
  const char* name;
};
const ClassAtom classAtoms[] = {
    {0x0080, "BUTTON"},    {0x0081, "EDIT"},      {0x0082, "STATIC"},
    {0x0083, "LISTBOX"},   {0x0084, "SCROLLBAR"}, {0x0085, "COMBOBOX"},
};

const WORD noId = 0xFFFF;

// DIALOGEX statements compile to a DLGTEMPLATEEX, which opens with version 1 and 0xFFFF where
// a DLGTEMPLATE has its style. Its fields lie elsewhere, so reading it as a DLGTEMPLATE would
// give nonsense; the programs' templates are DIALOG statements.
bool IsExtendedTemplate(DWORD firstDword) { return firstDword == 0xFFFF0001u; }

bool ReadDialogHeader(ResourceBytes& bytes, DialogTemplate& dialog, WORD& controlCount) {
  return bytes.Dword(dialog.style) && !IsExtendedTemplate(dialog.style) &&
         bytes.Dword(dialog.exStyle) && bytes.Word(controlCount) && bytes.Short(dialog.x) &&
         bytes.Short(dialog.y) && bytes.Short(dialog.cx) && bytes.Short(dialog.cy);
}

// The menu and the window class are read past: the programs' dialogs have no menu and the
// platform's own dialog class, and the record keeps neither.
bool ReadDialogNames(ResourceBytes& bytes, DialogTemplate& dialog) {
  NameOrOrdinal menu, windowClass;
  return bytes.Name(menu) && bytes.Name(windowClass) && bytes.String(dialog.caption);
}

bool ReadDialogFont(ResourceBytes& bytes, DialogTemplate& dialog) {
  if ((dialog.style & DS_SETFONT) == 0) return true;
  return bytes.Word(dialog.pointSize) && bytes.String(dialog.fontName);
}

// A predefined class by its atom, or a registered one by its name. An atom beyond the
// predefined ones, or an empty name, names no class a control could be made of.
bool ControlClass(const NameOrOrdinal& id, std::string& className) {
  if (!id.isOrdinal) {
    className = id.name;
    return !className.empty();
  }
  for (const ClassAtom& known : classAtoms) {
    if (known.atom == id.ordinal) {
      className = known.name;
      return true;
    }
  }
  return false;
}

// A resource ordinal as text (the image of a static icon control) takes the form "#123" that
// Win32's resource calls accept for an integer name.
std::string ControlText(const NameOrOrdinal& id) {
  return id.isOrdinal ? "#" + std::to_string(id.ordinal) : id.name;
}

bool ReadControlFixed(ResourceBytes& bytes, ControlTemplate& control) {
  WORD id = 0;
  if (!(bytes.Dword(control.style) && bytes.Dword(control.exStyle) && bytes.Short(control.x) &&
        bytes.Short(control.y) && bytes.Short(control.cx) && bytes.Short(control.cy) &&
        bytes.Word(id))) {
    return false;
  }
  control.id = id == noId ? -1 : id;
  return true;
}

// The creation data is a WORD count of the bytes that follow it; no control of ours has any.
bool ReadControl(ResourceBytes& bytes, ControlTemplate& control) {
  NameOrOrdinal windowClass, title;
  WORD creationSize = 0;
  if (!(bytes.AlignToDword() && ReadControlFixed(bytes, control) && bytes.Name(windowClass) &&
        bytes.Name(title) && bytes.Word(creationSize) && bytes.Skip(creationSize))) {
    return false;
  }
  control.text = ControlText(title);
  return ControlClass(windowClass, control.className);
}

}  // namespace

// Bytes after the last control are not looked at, as the platform does not look at them.
bool ParseDialogTemplate(const BYTE* bytes, size_t size, DialogTemplate& dialog) {
  if (bytes == nullptr) return false;
  ResourceBytes reader(bytes, size);
  DialogTemplate read;
  WORD controlCount = 0;
  if (!ReadDialogHeader(reader, read, controlCount) || !ReadDialogNames(reader, read) ||
      !ReadDialogFont(reader, read)) {
    return false;
  }
  // Controls are added as they are read, so a count beyond what the bytes hold costs nothing
  // before the first missing control ends the parse.
  for (WORD index = 0; index < controlCount; ++index) {
    ControlTemplate control;
    if (!ReadControl(reader, control)) return false;
    read.controls.push_back(std::move(control));
  }
  dialog = std::move(read);
  return true;
}

}  // namespace winport
