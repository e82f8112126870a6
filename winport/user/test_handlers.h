// Inside winport only: where the handlers a test may set in place of the boxes and the choosers
// (winport/test_seam.h) are kept; empty in the programs, which never link the setters
// (user/test_handler_seams.cpp, in winport_test_seams).
#pragma once

#include <winport/test_seam.h>

namespace winport {

MessageBoxHandler& MessageBoxHandlerSlot();
ChooserHandler& ChooserHandlerSlot();

}  // namespace winport
