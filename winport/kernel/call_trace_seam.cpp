#include "call_trace_seam.h"

#include <winport/test_seam.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace winport {
namespace {

std::vector<std::string>* trace = nullptr;
std::vector<std::string>* fileTrace = nullptr;
std::function<void(const std::string&)> fileCallHook;
std::string failingCall;

}  // namespace

void SetCallTrace(std::vector<std::string>* record) { trace = record; }

void SetFileTrace(std::vector<std::string>* record) { fileTrace = record; }

void SetFileCallHook(std::function<void(const std::string& entry)> hook) {
  fileCallHook = std::move(hook);
}

bool IsTracingFiles() { return fileTrace != nullptr || fileCallHook != nullptr; }

void TraceFileCall(const std::string& entry) {
  if (fileTrace != nullptr) fileTrace->push_back(entry);
  if (fileCallHook) fileCallHook(entry);
}

void SetFailingCall(const std::string& name) { failingCall = name; }

bool TraceCall(const char* name) {
  if (trace != nullptr) trace->push_back(name);
  return failingCall != name;
}

}  // namespace winport
