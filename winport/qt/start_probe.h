// Qt started on trial, before the backend is chosen: a display that Qt cannot open would end
// the process that tried.
#pragma once

#include <string>

namespace winport {

// Whether CreateApplication would succeed, found out in a child process; false with Qt's
// reason, one line, in reason.
bool ApplicationCanStart(std::string& reason);

}  // namespace winport
