// Inside winport only: what a file that replaces another takes from it, for ReplaceFileA.
#pragma once

#include <sys/stat.h>

namespace winport {

// Gives replacement what replaced (whose lstat is status) has: its owner and group where this
// process may set them, its permission bits, and its extended attributes, ACLs among them.
// False with errno set when the mode, an ACL or an attribute could not be given, unless
// ignoreFailures; security.* and trusted.* attributes this process may not set are left out.
bool CarryAttributes(const char* replaced, const struct stat& status, const char* replacement,
                     bool ignoreFailures);

}  // namespace winport
