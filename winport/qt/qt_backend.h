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

// The Qt widget behind a window handle; null for no owner.
QWidget* WidgetOf(HWND window);

}  // namespace winport
