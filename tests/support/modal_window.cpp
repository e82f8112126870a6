#include "support/modal_window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QTimer>
#include <gtest/gtest.h>

#include <list>
#include <string>

namespace {

const int deadlineMilliseconds = 5000;

void StartPolling();

struct Waiter {
  std::string what;
  std::function<bool(QWidget*)> matches;
  std::function<void(QWidget*)> act;
  std::function<void()> giveUp;  // run when it never comes
  QElapsedTimer asked;
};

// The windows awaited, in the order the test asked for them.
std::list<Waiter>& Waiters() {
  static std::list<Waiter> waiters;
  return waiters;
}

// The modal window that nothing awaits, and since when.
struct Unclaimed {
  QWidget* window = nullptr;
  QElapsedTimer since;
};

Unclaimed& Stray() {
  static Unclaimed stray;
  return stray;
}

// The window whose modal loop runs now: the active modal window, else a dialog without an owner,
// which is modal to no other window (a program's main dialog), the active one first.
QWidget* ActiveModalWindow() {
  QWidget* window = QApplication::activeModalWidget();
  if (window != nullptr && window->isVisible()) return window;
  auto ownerless = [](QWidget* top) {
    return qobject_cast<QDialog*>(top) != nullptr && top->parentWidget() == nullptr &&
           top->isVisible();
  };
  if (QApplication::activeWindow() != nullptr && ownerless(QApplication::activeWindow())) {
    return QApplication::activeWindow();
  }
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (ownerless(top)) return top;
  }
  return nullptr;
}

void CloseModalWindows() {
  for (int closed = 0; closed < 8 && ActiveModalWindow() != nullptr; ++closed) {
    ActiveModalWindow()->close();
  }
}

// Acts for the first waiter that the window matches; the act may run modal loops of its own,
// in which this is called again, so the waiter is gone before it acts.
bool ActOn(QWidget* window) {
  for (auto waiter = Waiters().begin(); waiter != Waiters().end(); ++waiter) {
    if (!waiter->matches(window)) continue;
    std::function<void(QWidget*)> act = std::move(waiter->act);
    Waiters().erase(waiter);
    Stray().window = nullptr;
    StartPolling();
    act(window);
    return true;
  }
  return false;
}

void FailLateWaiters() {
  for (auto waiter = Waiters().begin(); waiter != Waiters().end();) {
    if (waiter->asked.elapsed() <= deadlineMilliseconds) {
      ++waiter;
      continue;
    }
    ADD_FAILURE() << "no modal " << waiter->what << " appeared";
    std::function<void()> giveUp = std::move(waiter->giveUp);
    waiter = Waiters().erase(waiter);
    giveUp();
  }
}

void CloseStrayWindow(QWidget* window) {
  if (window == nullptr) return;
  if (Stray().window != window) {
    Stray().window = window;
    Stray().since.start();
  } else if (Stray().since.elapsed() > deadlineMilliseconds) {
    ADD_FAILURE() << "unexpected modal " << window->metaObject()->className() << " \""
                  << window->windowTitle().toStdString() << "\"";
    Stray().window = nullptr;
    window->close();
  }
}

void Poll() {
  QWidget* window = ActiveModalWindow();
  if (window != nullptr && ActOn(window)) return;
  FailLateWaiters();
  CloseStrayWindow(window);
}

// Qt never fires a timer again while its own timeout runs, and an act runs the next modal loop
// inside it: each act therefore gets a new timer to poll that loop with.
QTimer*& Poller() {
  static QTimer* poller = nullptr;
  return poller;
}

void StopPolling() {
  if (Poller() == nullptr) return;
  Poller()->stop();
  Poller()->deleteLater();  // it may be the timer whose timeout runs now
  Poller() = nullptr;
}

// The first look comes as soon as the loop runs, not a period later: a window is acted on as it
// first appears, before the platform's later changes to it (its frame, its place) arrive.
void StartPolling() {
  StopPolling();
  Poller() = new QTimer;
  QObject::connect(Poller(), &QTimer::timeout, Poll);
  Poller()->start(10);
  QTimer::singleShot(0, Poller(), Poll);
}

}  // namespace

void WhenModalWindow(const char* what, std::function<bool(QWidget*)> matches,
                     std::function<void(QWidget*)> act) {
  WhenModalWindow(what, std::move(matches), std::move(act), CloseModalWindows);
}

void WhenModalWindow(const char* what, std::function<bool(QWidget*)> matches,
                     std::function<void(QWidget*)> act, std::function<void()> giveUp) {
  Waiters().push_back({what, std::move(matches), std::move(act), std::move(giveUp), {}});
  Waiters().back().asked.start();
  if (Poller() == nullptr) StartPolling();
}

QString BoxText(const QMessageBox* box) {
  const auto* label = box->findChild<const QLabel*>("qt_msgbox_label");
  return label != nullptr && !label->accessibleName().isEmpty() ? label->accessibleName()
                                                                : box->text();
}

void DismissBoxWhenShown(std::function<void(QMessageBox* box)> look) {
  WhenModal<QMessageBox>([look](QMessageBox* box) {
    look(box);
    box->buttons().front()->click();
  });
}

void ExpectNoWindowLeft() {
  for (const Waiter& waiter : Waiters()) {
    ADD_FAILURE() << "the modal " << waiter.what << " never appeared";
  }
  Waiters().clear();
  StopPolling();
  Stray().window = nullptr;
  for (QWidget* window : QApplication::topLevelWidgets()) {
    EXPECT_FALSE(window->isVisible()) << window->metaObject()->className() << " still shown";
  }
}
