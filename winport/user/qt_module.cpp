#include "qt_module.h"

#include "backend.h"

#include <dlfcn.h>
#include <string>
#include <unistd.h>

namespace winport {
namespace {

const char moduleName[] = "libwinport_qt.so";

// The module lives beside the executable.
std::string ModulePath() {
  char path[4096];
  ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return moduleName;
  std::string folder(path, static_cast<size_t>(length));
  size_t slash = folder.rfind('/');
  return slash == std::string::npos ? moduleName : folder.substr(0, slash + 1) + moduleName;
}

void* LoadModule() {
  void* loaded = dlopen(ModulePath().c_str(), RTLD_NOW | RTLD_LOCAL);
  return loaded != nullptr ? loaded : dlopen(moduleName, RTLD_NOW | RTLD_LOCAL);
}

using ConnectFunction = bool (*)(Backend*);

}  // namespace

// The module is never unloaded, also when Qt refuses to start: Qt's libraries have run their
// initialisers and registered their own clean-up by then.
bool ConnectQtModule(Backend& backend) {
  void* module = LoadModule();
  if (module == nullptr) return false;
  auto connect = reinterpret_cast<ConnectFunction>(dlsym(module, "winport_ConnectQt"));
  Backend filled = backend;
  if (connect == nullptr || !connect(&filled)) return false;
  backend = filled;
  return true;
}

}  // namespace winport
