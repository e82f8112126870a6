// The controls of a dialog template, as the Win32 dialog manager creates them: STATIC, EDIT and
// BUTTON here, the common controls' classes through their own module.
#pragma once

#include "winport/user/dialog_units.h"

namespace winport {

struct DialogTemplate;
class DialogWindow;

// Creates every control of dialog in window, in template order, which is also the tab order
// and the order mnemonics follow; false when one cannot be created (a class nobody knows).
bool CreateControls(const DialogTemplate& dialog, BaseUnits base, DialogWindow& window);

}  // namespace winport
