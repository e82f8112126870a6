#include "qt_module.h"

#include <cstdlib>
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

void* Module() {
  static void* module = [] {
    void* loaded = dlopen(ModulePath().c_str(), RTLD_NOW | RTLD_LOCAL);
    return loaded != nullptr ? loaded : dlopen(moduleName, RTLD_NOW | RTLD_LOCAL);
  }();
  return module;
}

}  // namespace

void* QtSymbol(const char* name) {
  void* module = Module();
  return module != nullptr ? dlsym(module, name) : nullptr;
}

}  // namespace winport
