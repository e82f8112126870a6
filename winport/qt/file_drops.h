// Files dropped on a dialog from the desktop's file manager: a BMP or AVI file dropped on a name
// field fills that field with the file's full name, its text replaced as a chooser would;
// dropped anywhere else on the dialog (a label, a button, a number field, the preview) it fills
// the first name field. A drop only fills a field: nothing runs by itself.
#pragma once

namespace winport {

struct DialogTemplate;
class DialogWindow;

// Makes the dialog take dropped files. Name fields are the EDIT controls without ES_NUMBER or
// ES_READONLY; a dialog without one takes no drops.
void AcceptFileDrops(const DialogTemplate& dialog, DialogWindow& window);

}  // namespace winport
