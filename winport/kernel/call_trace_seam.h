// The calls' side of the tests' call trace seam (winport/test_seam.h): the record of platform
// calls that tests read, and the calls a test makes fail. The programs never set either: for
// them the seam is one pointer, null, and every call asks only that.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace winport {

// What the tests' seams (kernel/call_trace_seam_setters.cpp, in winport_test_seams) have set.
struct CallSeams {
  std::vector<std::string>* trace = nullptr;
  std::vector<std::string>* fileTrace = nullptr;
  std::function<void(const std::string&)> fileCallHook;
  std::string failingCall;
};

// Null unless a test has set a seam.
extern CallSeams* callSeams;

// Notes a call by its platform name; false when a test has made that call fail, in which
// case the call fails as it would for want of resources, touching nothing.
bool TraceCall(const char* name);

// File calls go to a record of their own, as "ReadFile shot07.bmp 14"; nothing is built unless
// a test reads them.
bool IsTracingFiles();
void TraceFileCall(const std::string& entry);

}  // namespace winport
