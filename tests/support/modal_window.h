// Acting on a modal window from a test while the call under test runs its modal loop.
#pragma once

#include <QMessageBox>
#include <QWidget>

#include <functional>

// Once the active modal window (or, with none, a dialog without an owner) is a Window, runs act
// on it from inside its modal loop. When
// none appears within the deadline, fails the test and closes the modal windows that are up,
// so that the call under test returns. Meanwhile a modal window that nothing waits for and
// that stays up past the deadline (a box the test did not expect) fails the test and is closed.
void WhenModalWindow(const char* what, std::function<bool(QWidget*)> matches,
                     std::function<void(QWidget*)> act);

// As above, but when none appears within the deadline, fails the test and calls giveUp instead
// of closing the modal windows: for a window that closing does not end (a dialog whose procedure
// only records IDCANCEL), giveUp must end what waits for it.
void WhenModalWindow(const char* what, std::function<bool(QWidget*)> matches,
                     std::function<void(QWidget*)> act, std::function<void()> giveUp);

template <typename Window>
void WhenModal(std::function<void(Window*)> act) {
  WhenModalWindow(
      Window::staticMetaObject.className(),
      [](QWidget* window) { return qobject_cast<Window*>(window) != nullptr; },
      [act](QWidget* window) { act(qobject_cast<Window*>(window)); });
}

// Once a message box is the active modal window, calls look with it and presses its first button,
// as a user would.
void DismissBoxWhenShown(std::function<void(QMessageBox* box)> look);

// What a box of MessageBoxA says: its text as the program gave it, as a screen reader reads it
// (the label's name). The label itself may show it broken into lines that fit the screen.
QString BoxText(const QMessageBox* box);

// For the end of a test: fails it for each window asked for with WhenModal that never came
// (the call under test returned without it), and for each top-level window still shown.
void ExpectNoWindowLeft();
