// A window's text as Win32 keeps it: a label's or button's with its ampersands, an edit's
// contents, a dialog's caption.
#pragma once

#include <windows.h>

#include <QString>

class QWidget;

namespace winport {

QString TextOf(QWidget* window);
void SetTextOf(QWidget* window, const QString& text);

// Copies the text in the ANSI code page into buffer: at most size - 1 bytes, never a part of
// a character, and the terminator; the bytes copied. Nothing for a size of 0 or less.
int CopyText(const QString& text, LPSTR buffer, int size);

}  // namespace winport
