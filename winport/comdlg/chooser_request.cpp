// Reading an OPENFILENAMEA record into the request a chooser is shown with.
#include "chooser_record.h"

#include <cstring>

namespace winport {

namespace {

const DWORD literalShortSize = 76;

std::string Text(LPCSTR text) { return text != nullptr ? text : ""; }

// The buffer may hold no terminator within nMaxFile: the name then ends there.
std::string BufferText(const OPENFILENAMEA& record) {
  if (record.lpstrFile == nullptr) return "";
  const void* end = std::memchr(record.lpstrFile, '\0', record.nMaxFile);
  size_t length = end != nullptr ? static_cast<const char*>(end) - record.lpstrFile
                                 : record.nMaxFile;
  return std::string(record.lpstrFile, length);
}

std::string InitialName(const OPENFILENAMEA& record) {
  std::string name = BufferText(record);
  std::string folder = Text(record.lpstrInitialDir);
  if (folder.empty() || name.find('/') != std::string::npos) return name;
  return folder.back() == '/' ? folder + name : folder + "/" + name;
}

int FilterIndex(DWORD index, size_t count) {
  return index >= 1 && index <= count ? static_cast<int>(index) : 1;
}

}  // namespace

bool IsAcceptedRecordSize(DWORD size) {
  return size == sizeof(OPENFILENAMEA) || size == OPENFILENAME_SIZE_VERSION_400A ||
         size == literalShortSize;
}

FilterList ReadFilters(LPCSTR list) {
  FilterList filters;
  if (list == nullptr) return filters;
  for (const char* at = list; *at != '\0';) {
    std::string label = at;
    at += label.size() + 1;
    if (*at == '\0') break;
    std::string patterns = at;
    at += patterns.size() + 1;
    filters.emplace_back(std::move(label), std::move(patterns));
  }
  return filters;
}

ChooserRequest ReadChooserRequest(const OPENFILENAMEA& record, bool save) {
  ChooserRequest request;
  request.save = save;
  request.owner = record.hwndOwner;
  request.title = record.lpstrTitle != nullptr ? record.lpstrTitle : save ? "Save As" : "Open";
  request.filters = ReadFilters(record.lpstrFilter);
  request.filterIndex = FilterIndex(record.nFilterIndex, request.filters.size());
  request.initialName = InitialName(record);
  request.defaultExtension = Text(record.lpstrDefExt);
  request.flags = record.Flags;
  return request;
}

}  // namespace winport
