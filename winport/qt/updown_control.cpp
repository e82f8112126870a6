#include "updown_control.h"

#include "window_handles.h"

#include <commctrl.h>

#include <QAccessible>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOption>

#include <algorithm>

namespace winport {

namespace {

// Held down, an arrow repeats: first after a pause, then steadily.
constexpr int firstRepeatMs = 400;
constexpr int repeatMs = 80;

}  // namespace

UpDownControl::UpDownControl(DWORD styleBits, QWidget* parent)
    : QWidget(parent), controlStyle(styleBits) {
  setFocusPolicy(Qt::NoFocus);  // never in the tab order: the keys go to the buddy
}

UpDownControl::~UpDownControl() {
  if (buddy != nullptr) buddy->removeEventFilter(this);
}

LRESULT UpDownControl::Message(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case UDM_SETRANGE:
      range = {static_cast<short>(HIWORD(lParam)), static_cast<short>(LOWORD(lParam))};
      return 0;
    case UDM_GETRANGE: return MAKELONG(range.maximum, range.minimum);
    case UDM_SETPOS: {
      int previous = position;
      position = ClampToRange(range, static_cast<short>(LOWORD(lParam)));
      WriteBuddy();
      return previous;
    }
    case UDM_GETPOS: return GetPosition();
    case UDM_SETBUDDY:
      return reinterpret_cast<LRESULT>(
          WindowHandleOf(SetBuddy(WidgetOf(reinterpret_cast<HWND>(wParam)))));
    case UDM_GETBUDDY: return reinterpret_cast<LRESULT>(WindowHandleOf(buddy));
    default: return 0;
  }
}

QWidget* UpDownControl::SetBuddy(QWidget* widget) {
  QWidget* former = buddy;
  if (former != nullptr) former->removeEventFilter(this);
  buddy = widget;
  if (buddy != nullptr) {
    buddy->installEventFilter(this);
    Align();
  }
  return former;
}

// The pair takes the buddy's place: the control sits at its right (or left) edge, as tall as
// the buddy, and the buddy gives up the control's width.
void UpDownControl::Align() {
  bool right = controlStyle & UDS_ALIGNRIGHT, left = controlStyle & UDS_ALIGNLEFT;
  if (!right && !left) return;
  QRect field = buddy->geometry();
  int controlWidth = std::min(width(), field.width());
  int x = right ? field.x() + field.width() - controlWidth : field.x();
  setGeometry(x, field.y(), controlWidth, field.height());
  int fieldX = left ? field.x() + controlWidth : field.x();
  buddy->setGeometry(fieldX, field.y(), field.width() - controlWidth, field.height());
}

// The buddy's text becomes the position when it is a number within the range; otherwise the
// position stays what it was.
bool UpDownControl::ReadBuddy() {
  auto* field = qobject_cast<QLineEdit*>(buddy.data());
  int value = 0;
  if (!(controlStyle & UDS_SETBUDDYINT) || field == nullptr ||
      !ReadUpDownBuddyInt(field->text().toStdString(), value) || !InRange(range, value))
    return false;
  position = value;
  return true;
}

void UpDownControl::WriteBuddy() {
  TellPosition();
  auto* field = qobject_cast<QLineEdit*>(buddy.data());
  if (!(controlStyle & UDS_SETBUDDYINT) || field == nullptr) return;
  QString text = QString::fromStdString(BuddyText(position));
  if (field->text() != text) field->setText(text);
}

// A screen reader follows the value as the arrows change it.
void UpDownControl::TellPosition() {
  QAccessibleValueChangeEvent event(this, position);
  QAccessible::updateAccessibility(&event);
}

int UpDownControl::Position() {
  ReadBuddy();
  return position;
}

// The low word is the position; the high word is nonzero when the buddy's text gave none.
LRESULT UpDownControl::GetPosition() {
  bool read = ReadBuddy();
  return static_cast<LRESULT>(static_cast<DWORD>(MAKELONG(position, read ? 0 : 1)));
}

void UpDownControl::Step(UpDownStep step) {
  ReadBuddy();
  position = StepPosition(range, position, step, controlStyle & UDS_WRAP);
  WriteBuddy();
}

bool UpDownControl::StepsUpAt(const QPoint& point) const {
  // Horizontal: the right arrow goes up. Vertical: the upper one.
  return controlStyle & UDS_HORZ ? point.x() >= width() / 2 : point.y() < height() / 2;
}

void UpDownControl::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  pressing = true;
  pressed = StepsUpAt(event->position().toPoint()) ? UpDownStep::up : UpDownStep::down;
  Step(pressed);
  repeatTimer.start(firstRepeatMs, this);
  update();
}

void UpDownControl::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  pressing = false;
  repeatTimer.stop();
  update();
}

void UpDownControl::timerEvent(QTimerEvent* event) {
  if (event->timerId() != repeatTimer.timerId()) return QWidget::timerEvent(event);
  Step(pressed);
  repeatTimer.start(repeatMs, this);
}

bool UpDownControl::eventFilter(QObject* watched, QEvent* event) {
  if (watched != buddy || event->type() != QEvent::KeyPress || !(controlStyle & UDS_ARROWKEYS))
    return QWidget::eventFilter(watched, event);
  auto* key = static_cast<QKeyEvent*>(event);
  if (key->key() != Qt::Key_Up && key->key() != Qt::Key_Down)
    return QWidget::eventFilter(watched, event);
  Step(key->key() == Qt::Key_Up ? UpDownStep::up : UpDownStep::down);
  return true;
}

void UpDownControl::DrawButton(QPainter& painter, const QRect& rect, bool up, bool down) {
  QStyleOptionButton button;
  button.initFrom(this);
  button.rect = rect;
  button.state |= down ? QStyle::State_Sunken : QStyle::State_Raised;
  style()->drawControl(QStyle::CE_PushButtonBevel, &button, &painter, this);
  QStyleOption arrow;
  arrow.initFrom(this);
  arrow.rect = rect.adjusted(2, 2, -2, -2);
  bool horizontal = this->controlStyle & UDS_HORZ;
  QStyle::PrimitiveElement element =
      horizontal ? (up ? QStyle::PE_IndicatorArrowRight : QStyle::PE_IndicatorArrowLeft)
                 : (up ? QStyle::PE_IndicatorArrowUp : QStyle::PE_IndicatorArrowDown);
  style()->drawPrimitive(element, &arrow, &painter, this);
}

void UpDownControl::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QRect whole = rect(), first, second;
  if (controlStyle & UDS_HORZ) {
    first = QRect(0, 0, whole.width() / 2, whole.height());  // left: down
    second = QRect(first.width(), 0, whole.width() - first.width(), whole.height());
    DrawButton(painter, first, false, pressing && pressed == UpDownStep::down);
    DrawButton(painter, second, true, pressing && pressed == UpDownStep::up);
  } else {
    first = QRect(0, 0, whole.width(), whole.height() / 2);  // top: up
    second = QRect(0, first.height(), whole.width(), whole.height() - first.height());
    DrawButton(painter, first, true, pressing && pressed == UpDownStep::up);
    DrawButton(painter, second, false, pressing && pressed == UpDownStep::down);
  }
}

}  // namespace winport
