// Qt ends the process (it aborts) when none of its platforms can open the display: a Wayland
// socket without Qt's Wayland platform, an X server that drops us. Whether it can is found out by
// starting it in a child process, which tells its parent what Qt said and then ends; only a start
// seen to work is made again in the program itself. A run with no display never gets here.
#include "start_probe.h"

#include "application.h"

#include <QByteArray>
#include <QString>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace winport {
namespace {

int probeReport = -1;

void WriteAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    ssize_t put = write(fd, text.data() + done, text.size() - done);
    if (put <= 0) return;
    done += static_cast<size_t>(put);
  }
}

std::string FirstLine(const QString& message) {
  std::string text = message.toLocal8Bit().toStdString();
  text = text.substr(0, text.find('\n'));
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// The platform plugins' warnings say what failed; the fatal message only that nothing worked.
void ReportStartMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type == QtFatalMsg) {
    WriteAll(probeReport, "fatal " + FirstLine(text) + "\n");
    _exit(1);  // no abort: the parent reads the reason, and no core file is left behind
  }
  bool platform = context.category != nullptr && std::strncmp(context.category, "qt.qpa", 6) == 0;
  if (platform && (type == QtWarningMsg || type == QtCriticalMsg)) {
    WriteAll(probeReport, "warning " + FirstLine(text) + "\n");
  }
}

[[noreturn]] void RunProbe(int report) {
  probeReport = report;
  int null = open("/dev/null", O_WRONLY | O_CLOEXEC);  // the X library's own words
  if (null >= 0) dup2(null, STDERR_FILENO);
  qInstallMessageHandler(ReportStartMessage);
  CreateApplication();
  _exit(0);  // nothing of the child's runs at exit: no clean-up, no buffered output
}

std::string ReadAll(int fd) {
  std::string text;
  char buffer[512];
  for (;;) {
    ssize_t got = read(fd, buffer, sizeof buffer);
    if (got > 0) {
      text.append(buffer, static_cast<size_t>(got));
    } else if (got == 0 || errno != EINTR) {
      return text;
    }
  }
}

// What the child said, on one line: each platform's warning, else the fatal message.
std::string ReasonFrom(const std::string& said, int status) {
  std::vector<std::string> warnings;
  std::string fatal;
  for (size_t at = 0; at < said.size();) {
    size_t end = said.find('\n', at);
    std::string line = said.substr(at, end == std::string::npos ? std::string::npos : end - at);
    at = end == std::string::npos ? said.size() : end + 1;
    if (line.rfind("warning ", 0) == 0) warnings.push_back(line.substr(8));
    if (line.rfind("fatal ", 0) == 0) fatal = line.substr(6);
  }
  std::string details;
  for (const std::string& warning : warnings) details += (details.empty() ? "" : "; ") + warning;
  if (details.empty()) details = fatal;
  if (details.empty() && WIFSIGNALED(status)) {
    details = std::string("its start ended with signal ") + std::to_string(WTERMSIG(status));
  }
  if (details.empty()) details = "its start failed";
  return "Qt cannot open the display: " + details;
}

bool Set(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && value[0] != '\0';
}

// With no Wayland display named and Qt's platform left to choose or set to X11, the display
// that answered before the module was loaded is an X server that accepted our connection: Qt's
// X11 platform opens it too, so the trial start would only cost the dialog its first 20 ms.
bool OnlyAnAcceptingX11ServerServes() {
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  bool x11Platform = platform == nullptr || platform[0] == '\0' ||
                     std::strncmp(platform, "xcb", 3) == 0;
  const char* session = std::getenv("XDG_SESSION_TYPE");
  bool waylandSession = session != nullptr && std::strcmp(session, "wayland") == 0;
  return x11Platform && Set("DISPLAY") && !Set("WAYLAND_DISPLAY") && !waylandSession;
}

}  // namespace

// Without a pipe or a child to try it in, Qt is started as it is, as it always was.
bool ApplicationCanStart(std::string& reason) {
  if (OnlyAnAcceptingX11ServerServes()) return true;
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) return true;
  pid_t child = fork();
  if (child < 0) {
    close(report[0]);
    close(report[1]);
    return true;
  }
  if (child == 0) {
    close(report[0]);
    RunProbe(report[1]);
  }
  close(report[1]);
  std::string said = ReadAll(report[0]);
  close(report[0]);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
  reason = ReasonFrom(said, status);
  return false;
}

}  // namespace winport
