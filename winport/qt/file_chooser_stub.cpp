// Stands in for the file chooser until it is merged: nothing is ever chosen.
#include "file_chooser.h"

namespace winport {

bool ChooseFile(const ChooserRequest&, std::string&) { return false; }

}  // namespace winport
