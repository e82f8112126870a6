// Between an OPENFILENAMEA record and a chooser: what the record asks, read into a
// ChooserRequest, and the chosen name written back into the record.
#pragma once

#include <windows.h>
#include <commdlg.h>

#include "winport/user/backend.h"

#include <string>
#include <utility>
#include <vector>

namespace winport {

using FilterList = std::vector<std::pair<std::string, std::string>>;

// The full record, its first form as compiled here, and the first form as 32-bit programs
// write it (76, which they pass as a literal).
bool IsAcceptedRecordSize(DWORD size);

// The (label, patterns) pairs of an lpstrFilter list; a label without its pattern ends it.
FilterList ReadFilters(LPCSTR list);

// The record as a chooser sees it: default title, 1-based filter index within the list (the
// first for 0 or out of range), the buffer's text as the initial name (read no further than
// nMaxFile; lpstrInitialDir before a name without a folder).
ChooserRequest ReadChooserRequest(const OPENFILENAMEA& record, bool save);

// name with "." and extension appended when its file part has no dot and nothing of that name
// exists; an existing name came from the chooser's list and is the file the user chose.
std::string WithDefaultExtension(const std::string& name, const std::string& extension);

// Writes the chosen name into lpstrFile with nFileOffset and nFileExtension, and its file part
// into lpstrFileTitle when there is one. 0 when done, else the extended error, having written
// nothing but, for an lpstrFile too small, the size needed at its start.
DWORD WriteChosenName(OPENFILENAMEA& record, const std::string& name);

}  // namespace winport
