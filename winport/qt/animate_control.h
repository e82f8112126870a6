// The animation control ("SysAnimate32"): plays an uncompressed AVI clip, read a frame at a time,
// at the movie's own rate; empty until a clip is opened.
#pragma once

#include "winport/comctl/animation_player.h"

#include <windows.h>

#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <functional>

namespace winport {

class AnimateControl : public QWidget {
 public:
  AnimateControl(DWORD controlStyle, QWidget* parent);

  // The ACM_ messages; any other gives 0.
  LRESULT Message(UINT message, WPARAM wParam, LPARAM lParam);

  // Microseconds on a steady clock. Playback follows the control's own unless a test sets
  // another, which then drives it by calling Tick.
  using Clock = std::function<uint64_t()>;
  void SetClock(Clock clock);
  // What the timer does: shows the frame due now and waits for the next.
  void Tick();

  const AnimationPlayer& Player() const { return player; }
  // Where the clip's top left corner lies in the control.
  QPoint ClipOrigin() const;
  // Milliseconds the timer waits for the next frame; -1 when it is not running.
  int NextWaitMs() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  BOOL Open(const char* path);
  void Close();
  BOOL Play(int repeat, int first, int last);
  void Schedule();
  QRect ClientRect() const;
  void UpdateView();
  void PaintBorder(QPainter& painter) const;

  DWORD controlStyle;
  AnimationPlayer player;
  QImage shown;  // over the player's picture, which the player fills in place
  QTimer timer;
  QElapsedTimer elapsed;
  Clock clock;
};

}  // namespace winport
