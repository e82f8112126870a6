// Whether a window can be shown. A display that is named but cannot be reached counts as none:
// Qt ends the process when it cannot connect, where a box must simply go unseen.
#include "qt_module.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <netdb.h>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace winport {
namespace {

const int x11BasePort = 6000;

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

// A local socket by path; abstract when the path starts with '@', as X servers also listen.
bool ConnectsToLocal(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size());
  if (path[0] == '@') address.sun_path[0] = '\0';
  socklen_t length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path.size());
  return Connects(AF_UNIX, reinterpret_cast<sockaddr*>(&address), length);
}

bool ConnectsToHost(const std::string& host, int port) {
  addrinfo hints{};
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0) return false;
  bool connected = false;
  for (addrinfo* at = found; at != nullptr && !connected; at = at->ai_next) {
    connected = Connects(at->ai_family, at->ai_addr, at->ai_addrlen);
  }
  freeaddrinfo(found);
  return connected;
}

// DISPLAY is [host]:number[.screen]; no host (or "unix") means the server's local socket.
bool CanReachX11(const std::string& display) {
  size_t colon = display.rfind(':');
  if (colon == std::string::npos || colon + 1 >= display.size()) return false;
  char* end = nullptr;
  long number = std::strtol(display.c_str() + colon + 1, &end, 10);
  if (end == display.c_str() + colon + 1 || number < 0 || number > 65535 - x11BasePort) return false;
  std::string host = display.substr(0, colon);
  if (host.empty() || host == "unix") {
    std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
    return ConnectsToLocal(socket) || ConnectsToLocal("@" + socket);
  }
  return ConnectsToHost(host, x11BasePort + static_cast<int>(number));
}

bool CanReachWayland(const std::string& name) {
  if (name[0] == '/') return ConnectsToLocal(name);
  const char* runtime = Variable("XDG_RUNTIME_DIR");
  return runtime != nullptr && ConnectsToLocal(std::string(runtime) + "/" + name);
}

}  // namespace

bool HasDisplay() {
  if (Variable("QT_QPA_PLATFORM") != nullptr) return true;  // chosen on purpose, as the tests do
  const char* wayland = Variable("WAYLAND_DISPLAY");
  const char* x11 = Variable("DISPLAY");
  return (wayland != nullptr && CanReachWayland(wayland)) || (x11 != nullptr && CanReachX11(x11));
}

}  // namespace winport
