// The record of platform calls that tests read (see winport/test_seam.h).
#pragma once

namespace winport {

// Notes a call by its platform name; false when a test has made that call fail, in which
// case the call fails as it would for want of resources, touching nothing.
bool TraceCall(const char* name);

}  // namespace winport
