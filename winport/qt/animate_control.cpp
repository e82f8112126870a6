#include "animate_control.h"

#include <commctrl.h>

#include <QFileInfo>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <climits>

namespace winport {
namespace {

const char noMovie[] = "No movie";

// What a screen reader says of the preview: the movie it plays, named by its file and
// described by its full name.
QString PlayingDescription(const char* path) {
  return QStringLiteral("Plays the movie %1").arg(QFileInfo(QString::fromLocal8Bit(path))
                                                      .absoluteFilePath());
}

QString PlayingName(const char* path) {
  return QFileInfo(QString::fromLocal8Bit(path)).fileName();
}

// HIWORD -1 of ACM_PLAY's lParam: to the clip's last frame.
int FrameNumberOf(WORD word) { return word == 0xFFFF ? -1 : word; }

}  // namespace

AnimateControl::AnimateControl(DWORD styleBits, QWidget* parent)
    : QWidget(parent), controlStyle(styleBits) {
  setFocusPolicy(Qt::NoFocus);
  setAccessibleName(noMovie);
  setAccessibleDescription(noMovie);
  timer.setSingleShot(true);
  timer.setTimerType(Qt::PreciseTimer);
  QObject::connect(&timer, &QTimer::timeout, this, [this] { Tick(); });
  elapsed.start();
  clock = [this] { return static_cast<uint64_t>(elapsed.nsecsElapsed() / 1000); };
}

void AnimateControl::SetClock(Clock testClock) { clock = std::move(testClock); }

LRESULT AnimateControl::Message(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case ACM_OPENA:
      // lParam 0 closes; a resource number (a clip among a module's resources) is not ours.
      if (lParam == 0 || IS_INTRESOURCE(lParam)) {
        Close();
        return lParam == 0;
      }
      return Open(reinterpret_cast<const char*>(lParam));
    case ACM_PLAY:
      return Play(static_cast<int>(static_cast<UINT>(wParam)), FrameNumberOf(LOWORD(lParam)),
                  FrameNumberOf(HIWORD(lParam)));
    case ACM_STOP:
      player.Stop();
      timer.stop();
      return TRUE;
    default: return 0;
  }
}

BOOL AnimateControl::Open(const char* path) {
  shown = QImage();
  QRect client = ClientRect();
  player.SetViewport(client.width(), client.height(), (controlStyle & ACS_CENTER) != 0);
  bool opened = player.Open(path);
  timer.stop();
  // Without centring the control takes the clip's size, as the platform's does.
  if (opened && !(controlStyle & ACS_CENTER)) {
    int border = controlStyle & WS_BORDER ? 2 : 0;
    resize(player.Width() + border, player.Height() + border);
  }
  if (opened) UpdateView();
  if (opened && (controlStyle & ACS_AUTOPLAY)) Play(-1, 0, -1);
  setAccessibleName(opened ? PlayingName(path) : QString(noMovie));
  setAccessibleDescription(opened ? PlayingDescription(path) : QString(noMovie));
  update();
  return opened;
}

void AnimateControl::Close() {
  shown = QImage();
  player.Close();
  setAccessibleName(noMovie);
  setAccessibleDescription(noMovie);
  timer.stop();
  update();
}

BOOL AnimateControl::Play(int repeat, int first, int last) {
  if (!player.Play(repeat, first, last, clock())) return FALSE;
  Schedule();
  update();
  return TRUE;
}

void AnimateControl::Tick() {
  if (player.Advance(clock())) update();
  Schedule();
}

void AnimateControl::Schedule() {
  if (!player.IsPlaying()) {
    timer.stop();
    return;
  }
  uint64_t now = clock();
  timer.start(static_cast<int>(std::min<uint64_t>(WaitMilliseconds(now, player.NextChangeAt(now)),
                                                  INT_MAX)));
}

int AnimateControl::NextWaitMs() const { return timer.isActive() ? timer.interval() : -1; }

// The player reads and converts only what the client area shows of the clip.
void AnimateControl::UpdateView() {
  QRect client = ClientRect();
  player.SetViewport(client.width(), client.height(), (controlStyle & ACS_CENTER) != 0);
  const std::vector<uint32_t>& picture = player.Picture();
  shown = picture.empty() ? QImage()
                          : QImage(reinterpret_cast<const uchar*>(picture.data()),
                                   player.ViewWidth(), player.ViewHeight(),
                                   static_cast<qsizetype>(player.ViewWidth()) * 4,
                                   QImage::Format_RGB32);
}

void AnimateControl::resizeEvent(QResizeEvent*) {
  if (player.IsOpen()) UpdateView();
}

QRect AnimateControl::ClientRect() const {
  return controlStyle & WS_BORDER ? rect().adjusted(1, 1, -1, -1) : rect();
}

// Centred, a clip larger than the control loses as much on each side; otherwise it starts at
// the top left.
QPoint AnimateControl::ClipOrigin() const {
  QRect client = ClientRect();
  if (!(controlStyle & ACS_CENTER)) return client.topLeft();
  return {client.x() + (client.width() - player.Width()) / 2,
          client.y() + (client.height() - player.Height()) / 2};
}

// Four bands of one logical pixel, painted last: at a fractional scale a pen's line on the
// edge falls between device pixels and vanishes, and the picture's edge pixels may spill onto
// the frame, while a band always covers a device pixel of its own.
void AnimateControl::PaintBorder(QPainter& painter) const {
  QColor colour = palette().windowText().color();
  int w = width(), h = height();
  painter.fillRect(QRect(0, 0, w, 1), colour);
  painter.fillRect(QRect(0, h - 1, w, 1), colour);
  painter.fillRect(QRect(0, 0, 1, h), colour);
  painter.fillRect(QRect(w - 1, 0, 1, h), colour);
}

void AnimateControl::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().window());
  if (player.IsOpen() && !shown.isNull()) {
    painter.save();
    painter.setClipRect(ClientRect());
    painter.drawImage(ClipOrigin() + QPoint(player.ViewLeft(), player.ViewTop()), shown);
    painter.restore();
  }
  if (controlStyle & WS_BORDER) PaintBorder(painter);
}

}  // namespace winport
