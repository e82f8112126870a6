#include "qt_module.h"

#include "backend.h"
#include "winport/kernel/console_control.h"
#include "program_identity.h"

#include <dlfcn.h>
#include <string>
#include <unistd.h>
#include <vector>

#ifndef WINPORT_MODULE_FOLDER
#define WINPORT_MODULE_FOLDER "../lib/stackle-kinetro"
#endif

namespace winport {
namespace {

const char* const moduleName = qtModuleName;

// The folder of the running executable, with its final slash; empty when it cannot be read.
std::string ExecutableFolder() {
  char path[4096];
  ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return "";
  std::string folder(path, static_cast<size_t>(length));
  size_t slash = folder.rfind('/');
  return slash == std::string::npos ? "" : folder.substr(0, slash + 1);
}

// An installed program finds the module in its private library folder, reached from bin/ by the
// relative path the install rules use, so that a moved prefix still works; a program in the
// build tree finds it beside itself; last, the loader's own search (LD_LIBRARY_PATH).
std::vector<std::string> ModuleCandidates() {
  std::string folder = ExecutableFolder();
  if (folder.empty()) return {moduleName};
  return {folder + WINPORT_MODULE_FOLDER "/" + moduleName, folder + moduleName, moduleName};
}

// The loader's reason for the first candidate that exists but does not load (a Qt library
// missing), else for the first candidate (no module anywhere).
void* LoadModule(std::string& failure) {
  std::string firstReason, existingReason;
  for (const std::string& candidate : ModuleCandidates()) {
    void* loaded = dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (loaded != nullptr) return loaded;
    const char* reason = dlerror();
    std::string text = reason != nullptr ? reason : "unknown reason";
    if (firstReason.empty()) firstReason = text;
    bool exists = candidate.find('/') != std::string::npos && access(candidate.c_str(), F_OK) == 0;
    if (exists && existingReason.empty()) existingReason = text;
  }
  failure = WindowModuleUnloadable(existingReason.empty() ? firstReason : existingReason);
  return nullptr;
}

using ConnectFunction = bool (*)(uint32_t, size_t, Backend*, const ProgramIdentity*,
                                 std::string*);

}  // namespace

// The module is never unloaded, also when Qt refuses to start: Qt's libraries have run their
// initialisers and registered their own clean-up by then.
bool ConnectQtModule(Backend& backend, std::string& failure) {
  // Qt starts its threads (the X connection's reader among them) as it loads and connects:
  // they start with the console signals blocked, which the main thread alone handles.
  ConsoleSignalsBlocked qtThreadsHandleNoSignals;
  void* module = LoadModule(failure);
  if (module == nullptr) return false;
  auto* version = static_cast<const uint32_t*>(dlsym(module, "winport_QtModuleVersion"));
  if (version == nullptr || *version != backendVersion) {
    failure = AnotherBuildsModule();
    return false;
  }
  auto connect = reinterpret_cast<ConnectFunction>(dlsym(module, "winport_ConnectQt"));
  if (connect == nullptr) {
    failure = WindowModuleUnloadable("it has no entry winport_ConnectQt");
    return false;
  }
  Backend filled = backend;
  if (!connect(backendVersion, sizeof filled, &filled, &CurrentProgramIdentity(), &failure)) {
    return false;
  }
  backend = filled;
  return true;
}

}  // namespace winport
