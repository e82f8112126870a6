// The Qt side of MessageBoxA: a modal QMessageBox with the caption, the text and the icon the
// style asks for.
#include "message_box.h"

#include "application.h"
#include "modality.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QDialogButtonBox>
#include <QStyle>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace winport {
namespace {

QMessageBox::Icon IconOf(UINT style) {
  switch (style & MB_ICONMASK) {
    case MB_ICONWARNING: return QMessageBox::Warning;
    case MB_ICONHAND: return QMessageBox::Critical;
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONINFORMATION: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
  }
}

// The line broken, between characters, into lines no wider than width: a file name has no space
// to wrap at, and QMessageBox cuts off a word wider than it lets itself grow.
QString BrokenLine(const QString& line, const QFontMetrics& metrics, int width) {
  QString broken;
  QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, line);
  int start = 0, lineWidth = 0;
  for (int from = 0, end = characters.toNextBoundary(); end > 0;
       from = end, end = characters.toNextBoundary()) {
    int advance = metrics.horizontalAdvance(line.mid(from, end - from));
    if (lineWidth + advance > width && from > start) {
      broken += line.mid(start, from - start) + '\n';
      start = from;
      lineWidth = 0;
    }
    lineWidth += advance;
  }
  return broken + line.mid(start);
}

QString BrokenToWidth(const QString& text, const QFontMetrics& metrics, int width) {
  QStringList lines = text.split('\n');
  for (QString& line : lines) line = BrokenLine(line, metrics, width);
  return lines.join('\n');
}

// A box that fits its screen and shows its caption: every line of its text within a width the
// screen holds with the icon and margins beside it, and never narrower than the caption and the
// window manager's buttons beside it need, so that the title shows.
class ProgramBox : public QMessageBox {
 public:
  ProgramBox(QMessageBox::Icon icon, const QString& caption, const QString& text, QWidget* owner)
      : QMessageBox(icon, caption, QString(), QMessageBox::Ok, owner) {
    setTextFormat(Qt::PlainText);  // a file name is shown as it is, never as markup
    QLabel* label = findChild<QLabel*>("qt_msgbox_label");
    QFontMetrics metrics(label != nullptr ? label->font() : font());
    QScreen* shown = owner != nullptr ? owner->screen() : QGuiApplication::primaryScreen();
    int screenWidth = shown != nullptr ? shown->availableGeometry().width() : 800;
    int textWidth = std::max(12 * metrics.averageCharWidth(), std::min(640, screenWidth * 6 / 10));
    setText(BrokenToWidth(text, metrics, textWidth));
    if (label != nullptr) label->setAccessibleName(text);  // read as one text, unbroken
    // QMessageBox sizes itself to its layout when it is shown: the button row's width is that
    // layout's least, so that the box is placed at the width it is shown at.
    if (auto* buttons = findChild<QDialogButtonBox*>()) buttons->setMinimumWidth(CaptionWidth());
  }


 private:
  // The caption's width in a bold title font, and room for the window manager's icon and buttons
  // (the style's title bar height each) and the spaces between.
  int CaptionWidth() const {
    QFont titleFont = font();
    titleFont.setBold(true);
    int button = style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this);
    return QFontMetrics(titleFont).horizontalAdvance(windowTitle()) + 6 * button;
  }
};

}  // namespace

// An owner that is gone leaves the box without one: it is still shown, never lost.
int QtMessageBox(HWND owner, const char* text, const char* caption, UINT style) {
  EnsureApplication();
  QWidget* ownerWindow = OwnerWindowOf(owner);
  ProgramBox box(IconOf(style), FromAnsi(caption), FromAnsi(text), ownerWindow);
  box.setWindowModality(ownerWindow != nullptr ? Qt::WindowModal : Qt::ApplicationModal);
  FocusReturn focusReturn(ownerWindow);
  box.exec();
  return IDOK;
}

}  // namespace winport
