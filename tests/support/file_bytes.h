// Whole files as bytes: the one reader and writer of the tests' files.
#pragma once

#include "support/little_endian.h"

#include <string>
#include <sys/types.h>
#include <vector>

// Creates or empties the file and writes bytes into it.
void WriteBytes(const std::string& path, const Bytes& bytes);
// The file's bytes; none if it cannot be read.
Bytes ReadBytes(const std::string& path);
bool Exists(const std::string& path);
// The file's size as stat gives it; -1 when there is no such file.
off_t SizeOf(const std::string& path);

// The names in a folder, hidden ones included, sorted.
std::vector<std::string> NamesIn(const std::string& folder);

// The temporary files of runs into output in a folder (".NAME.part" and a process number), as
// paths, sorted.
std::vector<std::string> TemporariesIn(const std::string& folder, const std::string& output);

// A folder no file can be created in or deleted from while this lives, also for root (the
// immutable flag then, since permission bits do not stop root). Made() is false where the file
// system cannot do it.
class ReadOnlyFolder {
 public:
  explicit ReadOnlyFolder(const std::string& folder);
  ~ReadOnlyFolder();
  ReadOnlyFolder(const ReadOnlyFolder&) = delete;
  ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;
  bool Made() const { return made; }

 private:
  std::string folder;
  bool made = false;
};
