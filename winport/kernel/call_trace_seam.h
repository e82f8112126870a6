// The calls' side of the tests' call trace seam (winport/test_seam.h): the record of platform
// calls that tests read, and the calls a test makes fail. The programs never set either.
#pragma once

#include <string>

namespace winport {

// Notes a call by its platform name; false when a test has made that call fail, in which
// case the call fails as it would for want of resources, touching nothing.
bool TraceCall(const char* name);

// File calls go to a record of their own, as "ReadFile shot07.bmp 14"; nothing is built unless
// a test reads them.
bool IsTracingFiles();
void TraceFileCall(const std::string& entry);

}  // namespace winport
