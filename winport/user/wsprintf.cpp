// wsprintfA writes at most 1024 bytes, terminator included, whatever the arguments.
#include <windows.h>

#include <cstdarg>
#include <cstdio>

namespace {
const size_t wsprintfLimit = 1024;
}

int WINAPIV wsprintfA(LPSTR buffer, LPCSTR format, ...) {
  va_list arguments;
  va_start(arguments, format);
  int wanted = std::vsnprintf(buffer, wsprintfLimit, format, arguments);
  va_end(arguments);
  if (wanted < 0) {
    buffer[0] = '\0';
    return 0;
  }
  return wanted < static_cast<int>(wsprintfLimit) ? wanted : static_cast<int>(wsprintfLimit) - 1;
}
