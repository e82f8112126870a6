#include "common_controls.h"

#include "winport/user/dialog_template.h"
#include "animate_control.h"
#include "updown_control.h"

#include <commctrl.h>

#include <QRect>

#include <strings.h>

namespace winport {

namespace {

// Class names compare without regard to case, as the platform's do.
bool IsClass(const ControlTemplate& control, const char* name) {
  return strcasecmp(control.className.c_str(), name) == 0;
}

void Place(QWidget* widget, DWORD style, const QRect& pixels) {
  widget->setGeometry(pixels);
  widget->setEnabled(!(style & WS_DISABLED));
  widget->setVisible(style & WS_VISIBLE);
}

}  // namespace

QWidget* CreateCommonControl(const ControlTemplate& control, const QRect& pixels, QWidget* dialog,
                             QWidget* previous) {
  if (IsClass(control, UPDOWN_CLASSA)) {
    auto* updown = new UpDownControl(control.style, dialog);
    Place(updown, control.style, pixels);
    if ((control.style & UDS_AUTOBUDDY) && previous != nullptr) updown->SetBuddy(previous);
    return updown;
  }
  if (IsClass(control, ANIMATE_CLASSA)) {
    auto* animate = new AnimateControl(control.style, dialog);
    Place(animate, control.style, pixels);
    return animate;
  }
  return nullptr;
}

bool SendCommonControlMessage(QWidget* widget, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result) {
  if (auto* updown = dynamic_cast<UpDownControl*>(widget)) {
    result = updown->Message(message, wParam, lParam);
    return true;
  }
  if (auto* animate = dynamic_cast<AnimateControl*>(widget)) {
    result = animate->Message(message, wParam, lParam);
    return true;
  }
  return false;
}

}  // namespace winport
