#include "dialog_font.h"

#include "winport/user/dialog_template.h"
#include "application.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QScreen>

namespace winport {
namespace {

// Liberation Sans and Arimo share Arial's widths, which the Windows dialog fonts come close to;
// DejaVu Sans, wider, is the fallback that every Debian desktop has.
const char* const sansStandIns[] = {"Liberation Sans", "Arimo", "DejaVu Sans"};

QString FamilyFor(const std::string& templateFamily) {
  QString wanted = FromAnsi(templateFamily.c_str());
  QStringList installed = QFontDatabase::families();
  if (installed.contains(wanted, Qt::CaseInsensitive)) return wanted;
  for (const char* standIn : sansStandIns) {
    if (installed.contains(standIn, Qt::CaseInsensitive)) return standIn;
  }
  return QString();  // fontconfig's own sans, through the style hint
}

int ScreenDotsPerInch() {
  QScreen* screen = QGuiApplication::primaryScreen();
  return screen != nullptr ? qRound(screen->logicalDotsPerInchY()) : 96;
}

}  // namespace

QFont DialogFont(const DialogTemplate& dialog) {
  if ((dialog.style & DS_SETFONT) == 0) return QApplication::font();
  QFont font;
  font.setStyleHint(QFont::SansSerif);
  QString family = FamilyFor(dialog.fontName);
  if (!family.isEmpty()) font.setFamily(family);
  int pixels = FontPixelHeight(dialog.pointSize, ScreenDotsPerInch());
  if (pixels > 0) font.setPixelSize(pixels);  // a size of 0 points keeps the default size
  return font;
}

BaseUnits BaseUnitsOfFont(const QFont& font) {
  QFontMetrics metrics(font);
  return BaseUnitsOf(metrics.horizontalAdvance(QString::fromLatin1(baseUnitAlphabet)),
                     metrics.height());
}

}  // namespace winport
