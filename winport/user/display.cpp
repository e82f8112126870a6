// Whether a window can be shown. A display that is named but cannot be reached counts as none:
// Qt ends the process when it cannot connect, where a box must simply go unseen.
#include "qt_module.h"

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

// The X library writes a refusing server's reason to standard error, which belongs to the boxes.
template <typename Call>
auto WithoutStandardError(Call call) {
  int saved = dup(STDERR_FILENO);
  int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (saved >= 0 && null >= 0) dup2(null, STDERR_FILENO);
  auto result = call();
  if (saved >= 0) {
    dup2(saved, STDERR_FILENO);
    close(saved);
  }
  if (null >= 0) close(null);
  return result;
}

using XcbConnect = void* (*)(const char* display, int* screen);
using XcbHasError = int (*)(void* connection);
using XcbDisconnect = void (*)(void* connection);

// A real client connection through the library Qt's X11 platform uses itself, so that a server
// that refuses us (no authority, wrong cookie) counts as no display, as does a missing library.
bool CanReachX11(const char* display) {
  void* xcb = dlopen("libxcb.so.1", RTLD_NOW | RTLD_LOCAL);
  if (xcb == nullptr) return false;
  auto connect = reinterpret_cast<XcbConnect>(dlsym(xcb, "xcb_connect"));
  auto hasError = reinterpret_cast<XcbHasError>(dlsym(xcb, "xcb_connection_has_error"));
  auto disconnect = reinterpret_cast<XcbDisconnect>(dlsym(xcb, "xcb_disconnect"));
  bool reached = false;
  if (connect != nullptr && hasError != nullptr && disconnect != nullptr) {
    void* connection = WithoutStandardError([&] { return connect(display, nullptr); });
    reached = connection != nullptr && hasError(connection) == 0;
    if (connection != nullptr) disconnect(connection);
  }
  dlclose(xcb);
  return reached;
}

bool CanReachWayland(const std::string& name) {
  if (name[0] == '/') return ConnectsToLocal(name);
  const char* runtime = Variable("XDG_RUNTIME_DIR");
  return runtime != nullptr && ConnectsToLocal(std::string(runtime) + "/" + name);
}

}  // namespace

// Qt's choice of platform, when set, decides which display must answer; "offscreen" needs none
// (the GUI tests run on it).
bool HasDisplay() {
  std::string platform = Variable("QT_QPA_PLATFORM") != nullptr ? Variable("QT_QPA_PLATFORM") : "";
  if (platform.rfind("offscreen", 0) == 0) return true;
  const char* wayland = Variable("WAYLAND_DISPLAY");
  const char* x11 = Variable("DISPLAY");
  bool waylandAnswers = wayland != nullptr && CanReachWayland(wayland);
  if (platform.rfind("wayland", 0) == 0) return waylandAnswers;
  bool x11Answers = x11 != nullptr && CanReachX11(x11);
  if (platform.rfind("xcb", 0) == 0) return x11Answers;
  return waylandAnswers || x11Answers;
}

}  // namespace winport
