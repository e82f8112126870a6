// Whether a display answers, before Qt is loaded. A display that is named but cannot be reached
// counts as none, and a run costs no Qt start-up; whether Qt can open one that answers, the Qt
// module finds out.
#include "display.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace winport {
namespace {

const char* Variable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && value[0] != '\0' ? value : nullptr;
}

bool Connects(int family, const sockaddr* address, socklen_t length) {
  int fd = socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  bool connected = connect(fd, address, length) == 0;
  close(fd);
  return connected;
}

// A local socket by path.
bool ConnectsToLocal(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size());
  socklen_t length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path.size());
  return Connects(AF_UNIX, reinterpret_cast<sockaddr*>(&address), length);
}

// The X library writes a refusing server's reason to standard error, which belongs to the
// boxes: it is kept in written instead.
template <typename Call>
auto CapturingStandardError(std::string& written, Call call) {
  int captured[2];
  if (pipe2(captured, O_CLOEXEC | O_NONBLOCK) != 0) captured[0] = captured[1] = -1;
  int saved = dup(STDERR_FILENO);
  int target = captured[1] >= 0 ? captured[1] : open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (saved >= 0 && target >= 0) dup2(target, STDERR_FILENO);
  if (target >= 0) close(target);
  auto result = call();
  if (saved >= 0) {
    dup2(saved, STDERR_FILENO);
    close(saved);
  }
  if (captured[0] >= 0) {
    char buffer[512];
    for (ssize_t got; (got = read(captured[0], buffer, sizeof buffer)) > 0;) {
      written.append(buffer, static_cast<size_t>(got));
    }
    close(captured[0]);
  }
  return result;
}

// The server's words on one line: its reason may end in a line break or hold several lines.
std::string OneLine(const std::string& text) {
  std::string line;
  for (char c : text) {
    if (c == '\n' || c == '\r') {
      if (!line.empty() && line.back() != ' ') line += "; ";
    } else {
      line += c;
    }
  }
  while (!line.empty() && (line.back() == ' ' || line.back() == ';')) line.pop_back();
  return line;
}

using XcbConnect = void* (*)(const char* display, int* screen);
using XcbHasError = int (*)(void* connection);
using XcbDisconnect = void (*)(void* connection);

enum class X11Answer { none, accepts, refuses };

// A real client connection through the library Qt's X11 platform uses itself. A server that
// answers but refuses us (no authority, wrong cookie) is told from one that is not there by the
// reason the library writes only when a server sent one; a missing library counts as no server.
X11Answer AskX11(const char* display, std::string& refusal) {
  void* xcb = dlopen("libxcb.so.1", RTLD_NOW | RTLD_LOCAL);
  if (xcb == nullptr) return X11Answer::none;
  auto connect = reinterpret_cast<XcbConnect>(dlsym(xcb, "xcb_connect"));
  auto hasError = reinterpret_cast<XcbHasError>(dlsym(xcb, "xcb_connection_has_error"));
  auto disconnect = reinterpret_cast<XcbDisconnect>(dlsym(xcb, "xcb_disconnect"));
  X11Answer answer = X11Answer::none;
  if (connect != nullptr && hasError != nullptr && disconnect != nullptr) {
    std::string written;
    void* connection = CapturingStandardError(written, [&] { return connect(display, nullptr); });
    if (connection != nullptr && hasError(connection) == 0) {
      answer = X11Answer::accepts;
    } else if (!OneLine(written).empty()) {
      answer = X11Answer::refuses;
      refusal = std::string("the display ") + display + " refuses the connection: " +
                OneLine(written);
    }
    if (connection != nullptr) disconnect(connection);
  }
  dlclose(xcb);
  return answer;
}

bool CanReachWayland(const std::string& name) {
  if (name[0] == '/') return ConnectsToLocal(name);
  const char* runtime = Variable("XDG_RUNTIME_DIR");
  return runtime != nullptr && ConnectsToLocal(std::string(runtime) + "/" + name);
}

}  // namespace

// Qt's choice of platform, when set, decides which display must answer; "offscreen" needs none
// (the GUI tests run on it). An X server that refuses us leaves its reason in refusal when no
// other display answers.
bool HasDisplay(std::string& refusal) {
  std::string platform = Variable("QT_QPA_PLATFORM") != nullptr ? Variable("QT_QPA_PLATFORM") : "";
  if (platform.rfind("offscreen", 0) == 0) return true;
  const char* wayland = Variable("WAYLAND_DISPLAY");
  const char* x11 = Variable("DISPLAY");
  bool waylandAnswers = wayland != nullptr && CanReachWayland(wayland);
  if (platform.rfind("wayland", 0) == 0) return waylandAnswers;
  std::string x11Refusal;
  X11Answer x11Answer = x11 != nullptr ? AskX11(x11, x11Refusal) : X11Answer::none;
  bool x11Accepts = x11Answer == X11Answer::accepts;
  bool answers = platform.rfind("xcb", 0) == 0 ? x11Accepts : waylandAnswers || x11Accepts;
  if (!answers) refusal = x11Refusal;
  return answers;
}

}  // namespace winport
