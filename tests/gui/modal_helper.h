// Drives the modal windows of a GUI test: each one is acted on once it is up, and the test
// fails, the window given up, when none comes within the deadline.
#pragma once

#include <functional>

class QWidget;

// Once the active modal window is one that wanted accepts, calls act with it; when none is
// within deadlineMs, fails the test and calls giveUp, which must end what waits for it.
void WhenModalShown(std::function<bool(QWidget*)> wanted, std::function<void(QWidget*)> act,
                    std::function<void()> giveUp, int deadlineMs = 10000);

// Once a message box is the active modal window, calls look with it and presses its button.
void DismissBoxWhenShown(std::function<void(QWidget* box)> look);
