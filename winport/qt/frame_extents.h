// The frame a window manager will add to a window, known before the window is mapped, and the
// frame's place on the screen, as Win32 gives and takes a window's place.
#pragma once

#include <QMargins>
#include <QPoint>

class QWidget;

namespace winport {

// Asks the X window manager, when it offers that, which frame it will put around the top-level
// window, and waits briefly for the answer, kept with the window until it is shown. Elsewhere
// (no manager that answers, Wayland, offscreen) it keeps nothing.
void RequestFrameExtents(QWidget* window);

// The frame around a top-level window: Qt's once it is shown; before that the one the window
// manager promised, else Qt's, which knows none before a window is mapped.
QMargins FrameMarginsOf(QWidget* window);

// Puts the top-left corner of the window's frame at corner.
void MoveFrameTo(QWidget* window, QPoint corner);

}  // namespace winport
