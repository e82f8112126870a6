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

// However fast the movie, the picture changes at most this often.
constexpr uint64_t kShortestWaitMs = 10;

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
  bool opened = player.Open(path);
  timer.stop();
  // Without centring the control takes the clip's size, as the platform's does.
  if (opened && !(controlStyle & ACS_CENTER)) {
    int border = controlStyle & WS_BORDER ? 2 : 0;
    resize(player.Width() + border, player.Height() + border);
  }
  if (opened && (controlStyle & ACS_AUTOPLAY)) Play(-1, 0, -1);
  setAccessibleName(opened ? PlayingName(path) : QString(noMovie));
  setAccessibleDescription(opened ? PlayingDescription(path) : QString(noMovie));
  update();
  return opened;
}

void AnimateControl::Close() {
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
  uint64_t now = clock(), next = player.NextChangeAt(now);
  uint64_t waitMs = next > now ? (next - now + 999) / 1000 : 0;
  timer.start(static_cast<int>(std::clamp<uint64_t>(waitMs, kShortestWaitMs, INT_MAX)));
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

void AnimateControl::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().window());
  if (controlStyle & WS_BORDER) {
    painter.setPen(palette().windowText().color());
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
  }
  if (!player.IsOpen()) return;
  const std::vector<uint32_t>& picture = player.Picture();
  QImage image(reinterpret_cast<const uchar*>(picture.data()), player.Width(), player.Height(),
               static_cast<qsizetype>(player.Width()) * 4, QImage::Format_RGB32);
  painter.setClipRect(ClientRect());
  painter.drawImage(ClipOrigin(), image);
}

}  // namespace winport
