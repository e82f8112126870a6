// The open and save choosers over Qt's own file dialog rather than the desktop's: the same
// chooser on every desktop, with widgets that tests can find and drive.
#include "file_chooser.h"

#include "modality.h"

#include "winport/user/backend.h"
#include "application.h"

#include <commdlg.h>

#include <algorithm>

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLocale>
#include <QMimeDatabase>
#include <QMessageBox>
#include <QScreen>
#include <QSettings>
#include <QStringList>
#include <QStyle>
#include <QTreeView>

namespace winport {

namespace {

// Names on Linux are bytes; Qt's own conversion keeps them as they are on disk.
QString FromFileName(const std::string& name) { return QFile::decodeName(name.c_str()); }

// "*.*" matches every name on the platform, one without a dot too.
QString QtPattern(const QString& pattern) { return pattern == "*.*" ? "*" : pattern; }

// Qt reads a filter's patterns from its last parentheses, separated by blanks; the label in
// front is the program's own, shown as it stands once the details are hidden.
QString NameFilter(const std::pair<std::string, std::string>& filter) {
  QStringList patterns;
  for (const QString& pattern : FromAnsi(filter.second.c_str()).split(';', Qt::SkipEmptyParts)) {
    patterns << QtPattern(pattern.trimmed());
  }
  return FromAnsi(filter.first.c_str()) + " (" + patterns.join(' ') + ")";
}

// The widest texts the details' columns show for the files a chooser of frames and movies
// lists: sizes up to a gigabyte, the types of frames, movies and folders, and dates in every
// month, in the forms Qt's file list gives them.
int WidestSize(const QFontMetrics& metrics) {
  int widest = 0;
  // Four digits and two decimals of each unit up to GiB: 1023.99 KiB and so on.
  for (qint64 unit : {qint64{1}, qint64{1} << 10, qint64{1} << 20, qint64{1} << 30}) {
    QString size = QLocale::system().formattedDataSize(unit * 1023 + unit * 99 / 100);
    widest = std::max(widest, metrics.horizontalAdvance(size));
  }
  return widest;
}

int WidestType(const QFontMetrics& metrics) {
  QMimeDatabase types;
  int widest = 0;
  for (const char* name : {"image/bmp", "video/x-msvideo", "inode/directory", "text/plain",
                           "application/octet-stream"})
    widest = std::max(widest, metrics.horizontalAdvance(types.mimeTypeForName(name).comment()));
  return widest;
}

int WidestDate(const QFontMetrics& metrics) {
  int widest = 0;
  for (int month = 1; month <= 12; ++month) {
    QDateTime date(QDate(2028, month, 28), QTime(23, 58, 58));
    widest = std::max(widest, metrics.horizontalAdvance(
                                  QLocale::system().toString(date, QLocale::ShortFormat)));
  }
  return widest;
}

// Qt checks a name that must be an existing file; this adds the check that the folder of any
// other name exists, before the dialog accepts it.
class ChooserDialog : public QFileDialog {
 public:
  ChooserDialog(QWidget* owner, bool pathMustExist)
      : QFileDialog(owner), pathMustExist(pathMustExist) {}

  void accept() override {
    if (pathMustExist && FolderIsMissing()) return;
    QFileDialog::accept();
  }

 protected:
  // Laid out, the chooser grows wide enough for whole sizes, types and dates beside the names.
  // Then it is made to fit its screen, frame and all, and centred over its owner (or the screen).
  void showEvent(QShowEvent* event) override {
    QFileDialog::showEvent(event);
    if (auto* details = findChild<QTreeView*>("treeView")) FitColumns(*details);
    FitAndCentre();
  }

 private:
  // Qt's details start at widths of their own that cut the values short: the columns take
  // their contents' width, the names what is left.
  void FitColumns(QTreeView& details) {
    QHeaderView* header = details.header();
    if (header->count() < 4) return;
    QFontMetrics metrics(details.font());
    // Room for the cell's margins and the header's sort mark.
    int margin = 2 * details.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &details) +
                 metrics.horizontalAdvance(QStringLiteral("MM"));
    int wanted[4] = {metrics.horizontalAdvance(QString(24, 'x')) + details.iconSize().width(),
                     WidestSize(metrics), WidestType(metrics), WidestDate(metrics)};
    int total = 0;
    for (int section = 0; section < 4; ++section) {
      int title = metrics.horizontalAdvance(
          details.model()->headerData(section, Qt::Horizontal).toString());
      total += std::max(wanted[section], title) + margin;
      header->setSectionResizeMode(section, section == 0 ? QHeaderView::Stretch
                                                         : QHeaderView::ResizeToContents);
    }
    header->setStretchLastSection(false);
    int grow = total - details.viewport()->width();
    if (grow > 0) Grow(grow);
  }

  // Wider by grow, as far as the screen goes.
  void Grow(int grow) {
    if (screen() == nullptr) {
      resize(width() + grow, height());
      return;
    }
    int room = std::max(screen()->availableGeometry().width() - FrameSize().width(), 0);
    resize(width() + std::min(grow, room), height());
  }

  // The frame the window manager adds around the chooser: as it is once known, else a title bar
  // and thin borders, as most window managers draw them.
  QMargins FrameMargins() const {
    QRect frame = frameGeometry(), client = geometry();
    if (frame != client) {
      return QMargins(client.left() - frame.left(), client.top() - frame.top(),
                      frame.right() - client.right(), frame.bottom() - client.bottom());
    }
    int title = style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this);
    return QMargins(4, title + 4, 4, 4);
  }

  QSize FrameSize() const { return size().grownBy(FrameMargins()); }

  // Qt's own size for the chooser is taller than a small or scaled screen (at scale 2 a
  // 1280x800 screen is 640x400): smaller, frame and all, than the screen's free area, then
  // centred over the owner's frame and kept on the screen. Placed by its client area, which X
  // takes as given before the window manager has framed the window.
  void FitAndCentre() {
    if (screen() == nullptr) return;
    QRect area = screen()->availableGeometry();
    QMargins margins = FrameMargins();
    QSize most = area.size().shrunkBy(margins);
    if (width() > most.width() || height() > most.height()) {
      setMinimumSize(std::min(minimumWidth(), most.width()),
                     std::min(minimumHeight(), most.height()));
      resize(std::min(width(), most.width()), std::min(height(), most.height()));
    }
    QWidget* owner = parentWidget() != nullptr ? parentWidget()->window() : nullptr;
    QPoint centre = owner != nullptr ? owner->frameGeometry().center() : area.center();
    QSize frame = FrameSize();
    int left = std::clamp(centre.x() - frame.width() / 2, area.left(),
                          std::max(area.left(), area.right() + 1 - frame.width()));
    int top = std::clamp(centre.y() - frame.height() / 2, area.top(),
                         std::max(area.top(), area.bottom() + 1 - frame.height()));
    setGeometry(QRect(QPoint(left + margins.left(), top + margins.top()), size()));
  }

  bool FolderIsMissing() {
    const QStringList files = selectedFiles();
    if (files.isEmpty()) return false;
    QFileInfo file(files.first());
    if (file.isDir() || file.dir().exists()) return false;
    QMessageBox box(QMessageBox::Warning, windowTitle(),
                    file.path() + "\nThis folder does not exist.\nCheck the name and try again.",
                    QMessageBox::Ok, this);
    box.setTextFormat(Qt::PlainText);  // a folder's name is shown as it is, never as markup
    box.exec();
    return true;
  }

  bool pathMustExist;
};

void SetFilters(QFileDialog& dialog, const ChooserRequest& request) {
  if (request.filters.empty()) return;
  QStringList filters;
  for (const auto& filter : request.filters) filters << NameFilter(filter);
  dialog.setNameFilters(filters);
  int index = request.filterIndex >= 1 && request.filterIndex <= filters.size()
                  ? request.filterIndex - 1
                  : 0;
  dialog.selectNameFilter(filters[index]);
}

// The initial name may be partial or name nothing: its folder, when there is one, opens;
// otherwise the current one. Its file part is typed in, unchecked.
void PlaceInitialName(QFileDialog& dialog, const std::string& initialName) {
  QFileInfo name(FromFileName(initialName));
  QDir folder = name.dir();
  bool opensFolder = !initialName.empty() && folder.exists();
  dialog.setDirectory(opensFolder ? folder.absolutePath() : QDir::currentPath());
  if (!name.fileName().isEmpty()) dialog.selectFile(name.fileName());
}

void Configure(QFileDialog& dialog, const ChooserRequest& request) {
  dialog.setOption(QFileDialog::DontUseNativeDialog);  // before anything else, as Qt asks
  dialog.setOption(QFileDialog::HideNameFilterDetails);
  dialog.setOption(QFileDialog::DontConfirmOverwrite, (request.flags & OFN_OVERWRITEPROMPT) == 0);
  dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode((request.flags & OFN_FILEMUSTEXIST) != 0 ? QFileDialog::ExistingFile
                                                              : QFileDialog::AnyFile);
  // Qt appends it to a typed name without a dot before it checks the name, as the platform.
  dialog.setDefaultSuffix(FromAnsi(request.defaultExtension.c_str()));
  dialog.setWindowTitle(FromAnsi(request.title.c_str()));
  SetFilters(dialog, request);
  PlaceInitialName(dialog, request.initialName);
}

// Qt's chooser reads and writes its history, last folder and column widths in the user's
// QtProject.conf; the programs keep nothing from one run to the next, so its settings are
// looked for where none can be read or written.
void KeepNoChooserSettings() {
  for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat}) {
    QSettings::setPath(format, QSettings::UserScope, QStringLiteral("/dev/null"));
  }
}

}  // namespace

bool ChooseFile(const ChooserRequest& request, std::string& chosen) {
  EnsureApplication();
  KeepNoChooserSettings();
  bool pathMustExist = (request.flags & (OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST)) != 0;
  // Owned as a box is: over its owner, which takes no input meanwhile and then gets its focus
  // back; a stale owner leaves the chooser without one.
  QWidget* owner = OwnerWindowOf(request.owner);
  ChooserDialog dialog(owner, pathMustExist);
  Configure(dialog, request);
  dialog.setWindowModality(owner != nullptr ? Qt::WindowModal : Qt::ApplicationModal);
  FocusReturn focusReturn(owner);
  if (dialog.exec() != QDialog::Accepted) return false;
  const QStringList files = dialog.selectedFiles();
  if (files.isEmpty()) return false;
  chosen = QFile::encodeName(files.first()).toStdString();
  return true;
}

}  // namespace winport
