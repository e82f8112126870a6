// The open and save choosers over Qt's own (non-native) file dialog.
#pragma once

#include <string>

namespace winport {

struct ChooserRequest;

// Runs the chooser modally over its owner; true with the chosen full name.
bool ChooseFile(const ChooserRequest& request, std::string& chosen);

}  // namespace winport
