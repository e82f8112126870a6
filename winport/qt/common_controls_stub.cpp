// Stands in for the common controls' widgets until they are merged: no class is known.
#include "common_controls.h"

namespace winport {

QWidget* CreateCommonControl(const ControlTemplate&, const QRect&, QWidget*, QWidget*) {
  return nullptr;
}

bool SendCommonControlMessage(QWidget*, UINT, WPARAM, LPARAM, LRESULT&) { return false; }

}  // namespace winport
