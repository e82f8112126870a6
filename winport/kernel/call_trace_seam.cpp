#include "call_trace_seam.h"

namespace winport {

CallSeams* callSeams = nullptr;

bool TraceCall(const char* name) {
  if (callSeams == nullptr) return true;
  if (callSeams->trace != nullptr) callSeams->trace->push_back(name);
  return callSeams->failingCall != name;
}

bool IsTracingFiles() {
  return callSeams != nullptr && (callSeams->fileTrace != nullptr || callSeams->fileCallHook);
}

void TraceFileCall(const std::string& entry) {
  if (callSeams == nullptr) return;
  if (callSeams->fileTrace != nullptr) callSeams->fileTrace->push_back(entry);
  if (callSeams->fileCallHook) callSeams->fileCallHook(entry);
}

}  // namespace winport
