// GetOpenFileNameA and GetSaveFileNameA over the real chooser: Qt's own file dialog, driven
// through its widgets ("fileNameEdit", "fileTypeCombo", "listView", "buttonBox").
#include "support/file_chooser_widgets.h"
#include "support/modal_window.h"
#include "support/test_support.h"

#include <windows.h>
#include <commdlg.h>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QHeaderView>
#include <QSettings>
#include <QStyle>
#include <QStandardPaths>
#include <QStandardItemModel>
#include <QStandardPaths>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

const DWORD openFlags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
const DWORD saveFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;

QPushButton* CancelButton(QFileDialog* dialog) {
  auto* buttons = dialog->findChild<QDialogButtonBox*>("buttonBox");
  return buttons != nullptr ? buttons->button(QDialogButtonBox::Cancel) : nullptr;
}

// The names the list offers, once the folder has been read in the background.
QStringList ListedNames(QFileDialog* dialog) {
  QStringList names;
  auto* list = dialog->findChild<QListView*>("listView");
  if (list == nullptr || list->model() == nullptr) return names;
  QAbstractItemModel* model = list->model();
  for (int row = 0; row < model->rowCount(list->rootIndex()); ++row) {
    QModelIndex index = model->index(row, 0, list->rootIndex());
    if (model->flags(index) & Qt::ItemIsEnabled) names << index.data().toString();
  }
  names.sort();
  return names;
}

bool ListsWithin(QFileDialog* dialog, const QStringList& expected) {
  return QTest::qWaitFor([&] { return ListedNames(dialog) == expected; }, 5000);
}

class FileChooser : public testing::Test {
 protected:
  void SetUp() override {
    QStandardPaths::setTestModeEnabled(true);  // Qt's dialog keeps its history in a settings file
    for (const char* name : {"shot07.bmp", "shot08.dib", "notes.txt", "README"}) {
      WriteBytes(folder.Path(name), {});
    }
  }
  void TearDown() override { ExpectNoWindowLeft(); }
  std::string Path(const std::string& name) const { return folder.Path(name); }
  QString Folder() const { return QString::fromStdString(folder.Root()); }

  TempDir folder;
};

enum class GiveUp { escapeKey, cancelButton, closeBox };

TEST_F(FileChooser, GivingUpLeavesTheBufferAsItWasAlsoAfterTyping) {
  for (bool save : {false, true}) {
    for (GiveUp way : {GiveUp::escapeKey, GiveUp::cancelButton, GiveUp::closeBox}) {
      SCOPED_TRACE(testing::Message() << (save ? "save, " : "open, ") << static_cast<int>(way));
      ChooserCall call(768, Path("shot07.bmp"));
      call.record.Flags = save ? saveFlags : openFlags;
      std::vector<char> before = call.memory;
      WhenModal<QFileDialog>([way](QFileDialog* dialog) {
        TypeInChooser(dialog, "shot08.dib");
        if (way == GiveUp::escapeKey) PressInChooser(dialog, Qt::Key_Escape);
        if (way == GiveUp::cancelButton && CancelButton(dialog) != nullptr) {
          CancelButton(dialog)->click();
        }
        if (way == GiveUp::closeBox) dialog->close();
      });
      EXPECT_FALSE(save ? call.Save() : call.Open());
      EXPECT_EQ(call.memory, before);
      EXPECT_EQ(CommDlgExtendedError(), 0u);
    }
  }
}

struct OpeningCase {
  bool save;
  const char* filter;
  DWORD filterIndex;
  std::string initial;  // below the test's folder
  bool opensFolder;     // else the current folder
  QString typed;
  QStringList filters;
  int selectedFilter;
};

TEST_F(FileChooser, OpensWhereTheBufferPointsWithTitleAndFilters) {
  const OpeningCase cases[] = {
      {false, bitmapFilter, 1, "sh", true, "sh",  // a partial name, as the field held it
       {"Bitmap files (*.bmp,*.dib)", "All files (*.*)"}, 0},
      {true, videoFilter, 2, "nofolder/out.avi", false, "out.avi",
       {"Video files (*.avi)", "All files (*.*)"}, 1},
      {true, videoFilter, 3, "", true, "", {"Video files (*.avi)", "All files (*.*)"}, 0},
  };
  for (const OpeningCase& test : cases) {
    SCOPED_TRACE(test.initial);
    ChooserCall call(768, Path(test.initial));
    call.record.lpstrFilter = test.filter;
    call.record.nFilterIndex = test.filterIndex;
    call.record.lpstrTitle = test.save ? "Output file" : "Select first image file";
    WhenModal<QFileDialog>([&test, this](QFileDialog* dialog) {
      EXPECT_EQ(dialog->windowTitle(), test.save ? "Output file" : "Select first image file");
      EXPECT_TRUE(dialog->isModal());
      EXPECT_EQ(dialog->acceptMode(),
                test.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
      EXPECT_EQ(dialog->directory().absolutePath(),
                test.opensFolder ? Folder() : QDir::currentPath());
      auto* types = dialog->findChild<QComboBox*>("fileTypeCombo");
      if (ChooserNameField(dialog) == nullptr || types == nullptr) {
        ADD_FAILURE() << "no fileTypeCombo";
        dialog->reject();
        return;
      }
      EXPECT_EQ(ChooserNameField(dialog)->text(), test.typed);
      QStringList shown;
      for (int item = 0; item < types->count(); ++item) shown << types->itemText(item);
      EXPECT_EQ(shown, test.filters);
      EXPECT_EQ(types->currentIndex(), test.selectedFilter);
      dialog->reject();
    });
    EXPECT_FALSE(test.save ? call.Save() : call.Open());
  }
}

TEST_F(FileChooser, TheFilterDecidesWhatTheListOffers) {
  ChooserCall call(768, Path(""));
  WhenModal<QFileDialog>([](QFileDialog* dialog) {
    EXPECT_TRUE(ListsWithin(dialog, {"shot07.bmp", "shot08.dib"}))
        << ListedNames(dialog).join(' ').toStdString();
    auto* types = dialog->findChild<QComboBox*>("fileTypeCombo");
    if (types != nullptr) QTest::keyClick(types, Qt::Key_Down);  // "All files (*.*)"
    EXPECT_TRUE(ListsWithin(dialog, {"README", "notes.txt", "shot07.bmp", "shot08.dib"}))
        << "*.* matches a name without a dot too: " << ListedNames(dialog).join(' ').toStdString();
    dialog->reject();
  });
  EXPECT_FALSE(call.Open());
}

struct TypedCase {
  bool save;
  QString typed;
  std::string expected;  // below the test's folder
};

TEST_F(FileChooser, ATypedNameComesBackWithItsFolderAndTheDefaultExtensionWhenItHasNone) {
  const TypedCase cases[] = {
      {true, "strip", "strip.bmp"},
      {false, "shot07", "shot07.bmp"},  // the extension counts before the file must exist
      {true, "strip.", "strip."},       // a final dot asks for no extension
      {false, "shot08.dib", "shot08.dib"},
  };
  for (const TypedCase& test : cases) {
    SCOPED_TRACE(test.typed.toStdString());
    ChooserCall call(768, Path("first.bmp"));
    call.record.Flags = test.save ? saveFlags : openFlags;
    WhenModal<QFileDialog>([&test](QFileDialog* dialog) {
      TypeInChooser(dialog, test.typed);
      PressInChooser(dialog, Qt::Key_Return);
    });
    ASSERT_TRUE(test.save ? call.Save() : call.Open());
    std::string expected = Path(test.expected);
    EXPECT_EQ(call.Name(), expected);
    EXPECT_EQ(call.record.nFileOffset, expected.rfind('/') + 1);
  }
}

// Only a typed name gets the extension: appended to a name picked from the list, it would name
// a file the user never saw, and on save one the user was never asked about.
TEST_F(FileChooser, ANamePickedFromTheListComesBackAsItIs) {
  for (bool save : {false, true}) {
    ChooserCall call(768, Path(""));
    call.record.Flags = save ? saveFlags : openFlags;
    call.record.nFilterIndex = 2;  // "All files (*.*)"
    WhenModal<QFileDialog>([save](QFileDialog* dialog) {
      if (!ListsWithin(dialog, {"README", "notes.txt", "shot07.bmp", "shot08.dib"})) {
        ADD_FAILURE() << "README not listed";
        dialog->reject();
        return;
      }
      auto* list = dialog->findChild<QListView*>("listView");
      QModelIndexList found = list->model()->match(
          list->model()->index(0, 0, list->rootIndex()), Qt::DisplayRole, "README");
      list->setFocus();
      list->setCurrentIndex(found.value(0));
      if (save) {  // README exists: the overwrite prompt, answered Yes
        WhenModal<QMessageBox>([](QMessageBox* box) { box->button(QMessageBox::Yes)->click(); });
      }
      QTest::keyClick(list, Qt::Key_Return);
    });
    EXPECT_TRUE(save ? call.Save() : call.Open());
    EXPECT_EQ(call.Name(), Path("README"));
  }
}

// Qt's dialog keeps the widths of its columns in its settings and starts with them, whatever
// they were: here those of a run at another scale or font, too narrow for any value.
void LeaveNarrowColumnsBehind() {
  QTreeView view;
  QStandardItemModel model(1, 4);
  view.setModel(&model);
  for (int column = 0; column < 4; ++column) view.header()->resizeSection(column, 30);
  QSettings settings(QSettings::UserScope, "QtProject");
  settings.beginGroup("FileDialog");
  settings.setValue("treeViewHeader", view.header()->saveState());
  settings.setValue("viewMode", "Detail");
}

// Run by ctest at every scale factor and at a font DPI of 144 as well: in the details, every
// size, type and date shows whole, by what the view's own delegate needs for it, and nothing
// needs scrolling sideways.
TEST_F(FileChooser, ColumnsShowWholeValuesAtThisScale) {
  WriteBytes(Path("ball00.bmp"), Bytes(18666, 1));
  WriteBytes(Path("movie.avi"), Bytes(1234567, 2));
  LeaveNarrowColumnsBehind();
  for (bool save : {false, true}) {
    ChooserCall call(768, Path(""));
    call.record.Flags = save ? saveFlags : openFlags;
    call.record.nFilterIndex = 2;  // "All files (*.*)"
    WhenModal<QFileDialog>([](QFileDialog* dialog) {
      auto* details = dialog->findChild<QTreeView*>("treeView");
      if (details == nullptr || !ListsWithin(dialog, {"README", "ball00.bmp", "movie.avi",
                                                      "notes.txt", "shot07.bmp", "shot08.dib"})) {
        ADD_FAILURE() << "no details, or not every file listed";
        dialog->reject();
        return;
      }
      QTest::qWait(50);  // the columns take their contents' width once the rows are in
      QHeaderView* header = details->header();
      // What the view's own delegate needs to show every listed value of a column whole.
      QAbstractItemModel* model = details->model();
      for (int row = 0; row < model->rowCount(details->rootIndex()); ++row) {
        for (int column = 0; column < 4; ++column) {
          QModelIndex index = model->index(row, column, details->rootIndex());
          EXPECT_LE(details->sizeHintForIndex(index).width(), header->sectionSize(column))
              << index.data().toString().toStdString() << " cut short";
        }
      }
      int total = 0;
      for (int column = 0; column < header->count(); ++column)
        total += header->isSectionHidden(column) ? 0 : header->sectionSize(column);
      EXPECT_LE(total, details->viewport()->width()) << "the details scroll sideways";
      dialog->reject();
    });
    EXPECT_FALSE(save ? call.Save() : call.Open());
  }
}

// The chooser fits its screen, frame and all, with its Cancel button on the screen, and opens
// centred (over its owner; with none, as here, over the screen), however much it grew for its
// columns.
TEST_F(FileChooser, FitsTheScreenAndOpensCentredAtThisScale) {
  for (bool save : {false, true}) {
    ChooserCall call(768, Path(""));
    call.record.Flags = save ? saveFlags : openFlags;
    WhenModal<QFileDialog>([](QFileDialog* dialog) {
      QTest::qWait(50);  // placed once shown
      QRect area = dialog->screen()->availableGeometry(), frame = dialog->frameGeometry();
      EXPECT_TRUE(area.contains(frame)) << frame.x() << "," << frame.y() << " " << frame.width()
                                        << "x" << frame.height() << " on " << area.width() << "x"
                                        << area.height();
      // Placed before a window manager frames it, the chooser allows for a title bar and thin
      // borders: with no window manager, as here, it sits lower by half of that allowance.
      int allowance = dialog->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, dialog);
      EXPECT_NEAR(frame.center().x(), area.center().x(), 2);
      EXPECT_NEAR(frame.center().y(), area.center().y(), allowance / 2 + 4);
      QPushButton* cancel = CancelButton(dialog);
      ASSERT_NE(cancel, nullptr);
      QRect shown(cancel->mapToGlobal(QPoint(0, 0)), cancel->size());
      EXPECT_TRUE(area.contains(shown)) << "Cancel off the screen";
      dialog->reject();
    });
    EXPECT_FALSE(save ? call.Save() : call.Open());
  }
}

// Whatever the user chose, in whichever folder, the next run starts as this one did: the
// chooser leaves nothing in the user's settings.
// The home folder is the test's own, so that no other test planting settings meets this one;
// ctest runs each test in a process of its own, and Qt finds its settings' folder from the home
// folder when they are first asked for.
TEST_F(FileChooser, LeavesNothingInTheUsersSettings) {
  QByteArray home = qgetenv("HOME");
  std::filesystem::create_directories(Path("home"));
  qputenv("HOME", QByteArray::fromStdString(Path("home")));
  QString settingsFile = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                         QStringLiteral("/QtProject.conf");
  ASSERT_TRUE(settingsFile.startsWith(QString::fromStdString(Path("home"))))
      << settingsFile.toStdString();
  for (bool save : {false, true}) {
    ChooserCall call(768, Path(""));
    call.record.Flags = save ? saveFlags : openFlags;
    WhenModal<QFileDialog>([save](QFileDialog* dialog) {
      TypeInChooser(dialog, save ? QStringLiteral("new.bmp") : QStringLiteral("shot07.bmp"));
      PressInChooser(dialog, Qt::Key_Return);
    });
    EXPECT_TRUE(save ? call.Save() : call.Open());
  }
  qputenv("HOME", home);
  EXPECT_FALSE(QFile::exists(settingsFile)) << settingsFile.toStdString() << " written";
}

// Types name into the chooser and presses Enter; the box that refuses it is accepted, its text
// kept in boxText. True when the chooser is still the active modal window afterwards.
bool RefusedWithABox(QFileDialog* dialog, const QString& name, QString& boxText) {
  WhenModal<QMessageBox>([&boxText](QMessageBox* box) {
    boxText = box->text();
    box->accept();
  });
  TypeInChooser(dialog, name);
  PressInChooser(dialog, Qt::Key_Return);
  return dialog->isVisible() && QApplication::activeModalWidget() == dialog;
}

TEST_F(FileChooser, OpenRefusesAMissingFileWithABoxAndStaysOpen) {
  ChooserCall call(768, Path("shot07.bmp"));
  QString boxText;
  bool stayedOpen = false;
  WhenModal<QFileDialog>([&](QFileDialog* dialog) {
    stayedOpen = RefusedWithABox(dialog, "missing", boxText);
    TypeInChooser(dialog, "shot07");
    PressInChooser(dialog, Qt::Key_Return);
  });
  EXPECT_TRUE(call.Open());
  EXPECT_TRUE(stayedOpen);
  EXPECT_TRUE(boxText.startsWith("missing.bmp\n")) << "the name checked: " << boxText.toStdString();
  EXPECT_EQ(call.Name(), Path("shot07.bmp"));
}

TEST_F(FileChooser, AMissingFolderIsRefusedWithABoxWhenThePathMustExist) {
  ChooserCall call(768, Path("strip.bmp"));
  call.record.Flags = saveFlags | OFN_PATHMUSTEXIST;
  std::vector<char> before = call.memory;
  QString boxText;
  bool stayedOpen = false;
  WhenModal<QFileDialog>([&](QFileDialog* dialog) {
    stayedOpen = RefusedWithABox(dialog, "nofolder/strip", boxText);
    dialog->reject();
  });
  EXPECT_FALSE(call.Save());
  EXPECT_TRUE(stayedOpen);
  EXPECT_EQ(boxText,
            Folder() + "/nofolder\nThis folder does not exist.\nCheck the name and try again.");
  EXPECT_EQ(call.memory, before);
}

TEST_F(FileChooser, SaveAsksBeforeItReturnsAnExistingFile) {
  ChooserCall call(768, Path("strip.bmp"));
  call.record.Flags = saveFlags;
  QStringList asked;
  bool stayedOpen = false;
  WhenModal<QFileDialog>([&](QFileDialog* dialog) {
    auto answer = [&asked](QMessageBox::StandardButton button) {
      WhenModal<QMessageBox>([&asked, button](QMessageBox* box) {
        asked << box->text();
        box->button(button)->click();
      });
    };
    TypeInChooser(dialog, "shot07");
    answer(QMessageBox::No);
    PressInChooser(dialog, Qt::Key_Return);
    stayedOpen = dialog->isVisible();
    answer(QMessageBox::Yes);
    PressInChooser(dialog, Qt::Key_Return);
  });
  EXPECT_TRUE(call.Save());
  EXPECT_TRUE(stayedOpen) << "No keeps the chooser open";
  ASSERT_EQ(asked.size(), 2);
  EXPECT_TRUE(asked[0].contains("shot07.bmp")) << asked[0].toStdString();
  EXPECT_EQ(call.Name(), Path("shot07.bmp"));
}

TEST_F(FileChooser, SaveReturnsAnExistingFileUnaskedWithoutTheOverwritePrompt) {
  ChooserCall call(768, Path("strip.bmp"));
  call.record.Flags = OFN_HIDEREADONLY;
  WhenModal<QFileDialog>([](QFileDialog* dialog) {
    TypeInChooser(dialog, "shot07");
    PressInChooser(dialog, Qt::Key_Return);
  });
  EXPECT_TRUE(call.Save());
  EXPECT_EQ(call.Name(), Path("shot07.bmp"));
}

}  // namespace
