// The font a dialog template names, and the base units its metrics give.
#pragma once

#include "winport/user/dialog_units.h"

#include <QFont>

namespace winport {

struct DialogTemplate;

// The template's font (DS_SETFONT) at its point size on the primary screen; the Windows dialog
// fonts, absent here, stand in as a sans font of the same metrics. The application's font
// without DS_SETFONT.
QFont DialogFont(const DialogTemplate& dialog);

// Win32's dialog base units of font.
BaseUnits BaseUnitsOfFont(const QFont& font);

}  // namespace winport
