#include "support/file_bytes.h"

#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

void WriteBytes(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

Bytes ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool Exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

off_t SizeOf(const std::string& path) {
  struct stat status;
  return stat(path.c_str(), &status) == 0 ? status.st_size : -1;
}

std::vector<std::string> NamesIn(const std::string& folder) {
  std::vector<std::string> names;
  DIR* listing = opendir(folder.c_str());
  if (listing == nullptr) return names;
  while (dirent* entry = readdir(listing)) {
    std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  closedir(listing);
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::string> TemporariesIn(const std::string& folder, const std::string& output) {
  const std::string stem = "." + output + ".part";
  std::vector<std::string> found;
  for (const std::string& name : NamesIn(folder)) {
    bool digits = name.size() > stem.size() &&
                  name.find_first_not_of("0123456789", stem.size()) == std::string::npos;
    if (name.compare(0, stem.size(), stem) == 0 && digits) found.push_back(folder + "/" + name);
  }
  return found;
}

namespace {

bool SetImmutable(const std::string& folder, bool immutable) {
  int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  int flags = 0;
  bool done = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  flags = immutable ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
  done = done && ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  close(fd);
  return done;
}

}  // namespace

ReadOnlyFolder::ReadOnlyFolder(const std::string& folder) : folder(folder) {
  made = geteuid() == 0 ? SetImmutable(folder, true) : chmod(folder.c_str(), 0555) == 0;
}

ReadOnlyFolder::~ReadOnlyFolder() {
  if (!made) return;
  if (geteuid() == 0) {
    SetImmutable(folder, false);
  } else {
    chmod(folder.c_str(), 0755);
  }
}
