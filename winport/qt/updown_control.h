// The up-down control ("msctls_updown32"): a pair of arrow buttons that step a position within
// its range and show it in its buddy, a QLineEdit.
#pragma once

#include "winport/comctl/updown_rules.h"

#include <windows.h>

#include <QBasicTimer>
#include <QPointer>
#include <QWidget>

namespace winport {

class UpDownControl : public QWidget {
 public:
  UpDownControl(DWORD controlStyle, QWidget* parent);
  ~UpDownControl() override;

  // The UDM_ messages; any other gives 0.
  LRESULT Message(UINT message, WPARAM wParam, LPARAM lParam);

  // Attaches to buddy (null: none), placing both as the alignment styles say; gives the former.
  QWidget* SetBuddy(QWidget* buddy);
  QWidget* Buddy() const { return buddy; }
  // What an arrow button or an arrow key does.
  void Step(UpDownStep step);
  // The position, from the buddy's text where that is a number within the range.
  int Position();
  const UpDownRange& Range() const { return range; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void timerEvent(QTimerEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Align();
  bool StepsUpAt(const QPoint& point) const;
  bool ReadBuddy();
  void WriteBuddy();
  void TellPosition();
  LRESULT GetPosition();
  void DrawButton(QPainter& painter, const QRect& rect, bool up, bool pressed);

  DWORD controlStyle;
  UpDownRange range;
  int position = 0;
  QPointer<QWidget> buddy;
  bool pressing = false;
  UpDownStep pressed = UpDownStep::up;
  QBasicTimer repeatTimer;
};

}  // namespace winport
