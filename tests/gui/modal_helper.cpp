#include "modal_helper.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>

namespace {

struct ModalWait {
  std::function<bool(QWidget*)> wanted;
  std::function<void(QWidget*)> act;
  std::function<void()> giveUp;
  int deadlineMs;
  QElapsedTimer clock;
};

void Poll(std::shared_ptr<ModalWait> wait) {
  QWidget* modal = QApplication::activeModalWidget();
  if (modal != nullptr && modal->isVisible() && wait->wanted(modal)) {
    wait->act(modal);
    return;
  }
  if (wait->clock.elapsed() > wait->deadlineMs) {
    ADD_FAILURE() << "no modal window came within " << wait->deadlineMs << " ms";
    wait->giveUp();
    return;
  }
  QTimer::singleShot(10, [wait] { Poll(wait); });
}

}  // namespace

void WhenModalShown(std::function<bool(QWidget*)> wanted, std::function<void(QWidget*)> act,
                    std::function<void()> giveUp, int deadlineMs) {
  auto wait = std::make_shared<ModalWait>(
      ModalWait{std::move(wanted), std::move(act), std::move(giveUp), deadlineMs, {}});
  wait->clock.start();
  QTimer::singleShot(0, [wait] { Poll(wait); });
}

void DismissBoxWhenShown(std::function<void(QWidget* box)> look) {
  WhenModalShown([](QWidget* modal) { return qobject_cast<QMessageBox*>(modal) != nullptr; },
                 [look](QWidget* modal) {
                   look(modal);
                   qobject_cast<QMessageBox*>(modal)->buttons().front()->click();
                 },
                 [] {
                   for (QWidget* window : QApplication::topLevelWidgets()) {
                     if (auto* box = qobject_cast<QMessageBox*>(window)) box->reject();
                   }
                 });
}
