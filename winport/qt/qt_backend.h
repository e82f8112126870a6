// Shared by the Qt backend's files; nothing outside winport/qt includes Qt.
#pragma once

#include <windows.h>

#include <QString>

class QWidget;

namespace winport {

// Creates the application object on first use; the programs have none of their own.
void EnsureApplication();

// Text in the system's ANSI code page, which on Linux is the locale's encoding.
QString FromAnsi(const char* text);

// The Qt widget behind a window handle; null for no window, and for a handle whose window is
// gone or was never ours.
QWidget* WidgetOf(HWND window);

// The window handle of a widget, which gets one on first use; null for null.
HWND HandleOf(QWidget* widget);

}  // namespace winport
