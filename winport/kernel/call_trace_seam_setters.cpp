// The tests' setters of the call trace seam (winport/test_seam.h), in winport_test_seams, which
// tests link and the programs do not.
#include "call_trace_seam.h"

#include <winport/test_seam.h>

#include <utility>

namespace winport {
namespace {

CallSeams& Seams() {
  static CallSeams seams;
  callSeams = &seams;
  return seams;
}

}  // namespace

void SetCallTrace(std::vector<std::string>* record) { Seams().trace = record; }

void SetFileTrace(std::vector<std::string>* record) { Seams().fileTrace = record; }

void SetFileCallHook(std::function<void(const std::string& entry)> hook) {
  Seams().fileCallHook = std::move(hook);
}

void SetFailingCall(const std::string& name) { Seams().failingCall = name; }

}  // namespace winport
