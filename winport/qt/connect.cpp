// The Qt module's one entry: it fills the backend table with the Qt side of every call.
#include "winport/user/backend.h"
#include "application.h"
#include "busy_feedback.h"
#include "control_accessibility.h"
#include "dialog_window.h"
#include "file_chooser.h"
#include "file_drops.h"
#include "message_box.h"
#include "start_probe.h"
#include "window_calls.h"

#include <QApplication>

// Qt ends the process when no platform can open the display, so a start that has not been seen
// to work is tried apart first: the program then goes on without windows and says why.
extern "C" const uint32_t winport_QtModuleVersion = winport::backendVersion;

extern "C" bool winport_ConnectQt(uint32_t version, size_t tableSize, winport::Backend* backend,
                                  const winport::ProgramIdentity* identity, std::string* failure) {
  using namespace winport;
  if (version != backendVersion || tableSize != sizeof(Backend)) {
    *failure = AnotherBuildsModule();
    return false;
  }
  SetProgramIdentity(*identity);
  if (QCoreApplication::instance() == nullptr && !ApplicationCanStart(*failure)) return false;
  EnsureApplication();
  InstallControlAccessibility();  // also where the application object is someone else's
  // A QCoreApplication made by someone else can show no widgets.
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) return false;
  backend->messageBox = QtMessageBox;
  backend->dialogBox = RunDialogFromTemplate;
  backend->endDialog = QtEndDialog;
  backend->getDlgItem = QtGetDlgItem;
  backend->getDlgCtrlID = QtGetDlgCtrlID;
  backend->getWindowText = QtGetWindowText;
  backend->setWindowText = QtSetWindowText;
  backend->sendMessage = QtSendMessage;
  backend->setFocus = QtSetFocus;
  backend->getFocus = QtGetFocus;
  backend->isWindow = QtIsWindow;
  backend->isWindowEnabled = QtIsWindowEnabled;
  backend->getSystemMetrics = QtGetSystemMetrics;
  backend->getWindowRect = QtGetWindowRect;
  backend->getClientRect = QtGetClientRect;
  backend->setWindowPos = QtSetWindowPos;
  backend->childWindowFromPoint = QtChildWindowFromPoint;
  backend->acceptFiles = QtAcceptFiles;
  backend->showWaitCursor = ShowWaitCursor;
  backend->chooseFile = ChooseFile;
  backend->processPaintEvents = ProcessPaintEvents;
  return true;
}
