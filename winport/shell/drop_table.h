// The drops handed over and not yet finished. The backend's drops become HDROPs here; the unit
// tests make theirs the same way, without a window.
#pragma once

#include <windows.h>

#include <shellapi.h>

#include <string>
#include <vector>

namespace winport {

// A new handle to the files and the point of one drop, live until DragFinish.
HDROP NewDrop(const std::vector<std::string>& files, POINT place);

}  // namespace winport
