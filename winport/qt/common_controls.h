// The common controls' widgets (up-down, animation), as the dialog manager creates them from a
// template and sends them messages.
#pragma once

#include <windows.h>

class QRect;
class QWidget;

namespace winport {

struct ControlTemplate;

// Creates the control of a common-control class ("msctls_updown32", "SysAnimate32") as a child
// of dialog at pixels. previous is the control created just before it (an up-down's automatic
// buddy; an EDIT is a QLineEdit), null for the first. Null for a class that is neither.
QWidget* CreateCommonControl(const ControlTemplate& control, const QRect& pixels, QWidget* dialog,
                             QWidget* previous);

// Answers a message sent to a common control; false when widget is none of them.
bool SendCommonControlMessage(QWidget* widget, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result);

}  // namespace winport
