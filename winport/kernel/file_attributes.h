// Inside winport only: what a file that replaces another takes from it, for ReplaceFileA.
#pragma once

#include <sys/stat.h>

namespace winport {

// Gives the replacement, open as descriptor replacement, what replaced (whose lstat is status)
// has: its owner and group where this process may set them (else as much of them as it may,
// and the run goes on), its permission bits, and its extended attributes, ACLs among them. All
// through the descriptor, so that nothing follows a link put at the replacement's name. False
// with errno set when the mode, an ACL or an attribute could not be given, unless
// ignoreFailures; security.* and trusted.* attributes this process may not set are left out.
bool CarryAttributes(const char* replaced, const struct stat& status, int replacement,
                     bool ignoreFailures);

}  // namespace winport
