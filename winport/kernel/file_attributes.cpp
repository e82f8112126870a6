// The replaced file's owner, mode and extended attributes, carried to its replacement in the
// order that leaves them as they were: chown clears the set-id bits, so the mode follows it;
// an access ACL sets the group bits to its mask, so the attributes follow the mode.
#include "file_attributes.h"

#include <cerrno>
#include <cstring>
#include <sys/types.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace winport {
namespace {

const char aclName[] = "system.posix_acl_access";

// A file in a shared folder may belong to another user: its group then, if this process is of
// it. Neither is a reason to fail, as Windows gives the owner of a replaced file only where it
// may.
void CarryOwner(const struct stat& status, int replacement) {
  struct stat own;
  if (fstat(replacement, &own) == 0 && own.st_uid == status.st_uid &&
      own.st_gid == status.st_gid) {
    return;
  }
  if (fchown(replacement, status.st_uid, status.st_gid) == 0 || errno != EPERM) return;
  fchown(replacement, static_cast<uid_t>(-1), status.st_gid);
}

// The names or the value of an attribute may grow between asking their size and reading them.
template <typename Read>
bool ReadGrowing(std::vector<char>& bytes, Read read) {
  for (;;) {
    ssize_t size = read(nullptr, 0);
    if (size < 0) return false;
    bytes.resize(static_cast<size_t>(size));
    if (size == 0) return true;
    ssize_t got = read(bytes.data(), bytes.size());
    if (got >= 0) {
      bytes.resize(static_cast<size_t>(got));
      return true;
    }
    if (errno != ERANGE) return false;
  }
}

bool MayBeLeftOut(const char* name, int error) {
  bool privileged =
      std::strncmp(name, "security.", 9) == 0 || std::strncmp(name, "trusted.", 8) == 0;
  return privileged && (error == EPERM || error == EACCES);
}

bool CarryAttribute(const char* replaced, const char* name, int replacement) {
  std::vector<char> value;
  if (!ReadGrowing(value, [&](char* into, size_t size) {
        return lgetxattr(replaced, name, into, size);
      })) {
    return errno == ENODATA;  // gone since it was listed: nothing to carry
  }
  return fsetxattr(replacement, name, value.data(), value.size(), 0) == 0;
}

// A default ACL of the folder gives a new file an access ACL of its own; one the replaced file
// did not have would let others read the output it becomes.
bool DropOwnAcl(int replacement) {
  return fremovexattr(replacement, aclName) == 0 || errno == ENODATA || errno == ENOTSUP;
}

bool CarryExtendedAttributes(const char* replaced, int replacement, bool ignoreFailures) {
  std::vector<char> names;
  if (!ReadGrowing(names, [&](char* into, size_t size) {
        return llistxattr(replaced, into, size);
      })) {
    return errno == ENOTSUP || ignoreFailures;  // a file system without attributes has none
  }
  bool hadAcl = false;
  for (size_t at = 0; at < names.size(); at += std::strlen(names.data() + at) + 1) {
    const char* name = names.data() + at;
    hadAcl = hadAcl || std::strcmp(name, aclName) == 0;
    if (!CarryAttribute(replaced, name, replacement) && !MayBeLeftOut(name, errno) &&
        !ignoreFailures) {
      return false;
    }
  }
  return hadAcl || DropOwnAcl(replacement) || ignoreFailures;
}

}  // namespace

bool CarryAttributes(const char* replaced, const struct stat& status, int replacement,
                     bool ignoreFailures) {
  CarryOwner(status, replacement);
  if (fchmod(replacement, status.st_mode & 07777) != 0 && !ignoreFailures) return false;
  return CarryExtendedAttributes(replaced, replacement, ignoreFailures);
}

}  // namespace winport
