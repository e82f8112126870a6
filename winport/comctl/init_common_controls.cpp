#include <commctrl.h>

// The Qt backend knows both control classes from the start, so there is nothing to register; the
// call stays harmless whenever it comes, with or without a display.
void WINAPI InitCommonControls(void) {}
