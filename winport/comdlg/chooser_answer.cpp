// Writing a chooser's answer back into the OPENFILENAMEA record.
#include "chooser_record.h"

#include <algorithm>
#include <cstring>
#include <sys/stat.h>

namespace winport {

namespace {

size_t FileOffset(const std::string& name) {
  size_t slash = name.rfind('/');
  return slash == std::string::npos ? 0 : slash + 1;
}

// Where the extension starts: after the file part's last dot, at the terminator for a name
// without one, and 0 for a name that ends in its dot.
size_t ExtensionOffset(const std::string& name) {
  size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot < FileOffset(name)) return name.size();
  return dot + 1 == name.size() ? 0 : dot + 1;
}

bool Exists(const std::string& name) {
  struct stat status;
  return lstat(name.c_str(), &status) == 0;
}

// The platform's answer to a buffer too small: the size needed in its first two bytes.
void WriteNeededSize(OPENFILENAMEA& record, size_t needed) {
  if (record.lpstrFile == nullptr || record.nMaxFile < 2) return;
  WORD size = static_cast<WORD>(std::min<size_t>(needed, 0xFFFF));
  std::memcpy(record.lpstrFile, &size, sizeof size);
}

bool Fits(LPSTR buffer, DWORD size, const std::string& text) {
  return buffer != nullptr && text.size() < size;
}

}  // namespace

std::string WithDefaultExtension(const std::string& name, const std::string& extension) {
  size_t file = FileOffset(name);
  if (extension.empty() || file == name.size()) return name;
  if (name.find('.', file) != std::string::npos || Exists(name)) return name;
  return name + "." + extension;
}

DWORD WriteChosenName(OPENFILENAMEA& record, const std::string& name) {
  if (!Fits(record.lpstrFile, record.nMaxFile, name)) {
    WriteNeededSize(record, name.size() + 1);
    return FNERR_BUFFERTOOSMALL;
  }
  std::string title = name.substr(FileOffset(name));
  if (record.lpstrFileTitle != nullptr &&
      !Fits(record.lpstrFileTitle, record.nMaxFileTitle, title)) {
    return FNERR_BUFFERTOOSMALL;  // never half an answer: the full name is not written either
  }
  std::memcpy(record.lpstrFile, name.c_str(), name.size() + 1);
  if (record.lpstrFileTitle != nullptr) {
    std::memcpy(record.lpstrFileTitle, title.c_str(), title.size() + 1);
  }
  // A chooser's names are at most PATH_MAX long, so the offsets fit their WORDs.
  record.nFileOffset = static_cast<WORD>(FileOffset(name));
  record.nFileExtension = static_cast<WORD>(ExtensionOffset(name));
  return 0;
}

}  // namespace winport
