// The tests' setters of the box and chooser handlers (winport/test_seam.h), in
// winport_test_seams, which tests link and the programs do not.
#include "winport/user/test_handlers.h"

#include <utility>

namespace winport {

void SetMessageBoxHandler(MessageBoxHandler handler) {
  MessageBoxHandlerSlot() = std::move(handler);
}

void SetChooserHandler(ChooserHandler handler) { ChooserHandlerSlot() = std::move(handler); }

}  // namespace winport
