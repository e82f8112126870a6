// The dialog item calls: a control found by its id, then the window call on it.
#include "dialog_items.h"

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

namespace winport {

UINT ReadDlgItemInt(const char* text, BOOL isSigned, BOOL& translated) {
  translated = FALSE;
  const char* at = text;
  while (*at == ' ' || *at == '\t') ++at;
  bool negative = isSigned && *at == '-';
  if (negative) ++at;
  uint64_t limit = !isSigned ? UINT_MAX : negative ? uint64_t{INT_MAX} + 1 : INT_MAX;
  uint64_t value = 0;
  const char* digits = at;
  for (; *at >= '0' && *at <= '9'; ++at) {
    value = value * 10 + static_cast<uint64_t>(*at - '0');
    if (value > limit) return 0;  // also stops the sum before it could wrap
  }
  if (at == digits || *at != '\0') return 0;
  translated = TRUE;
  return negative ? static_cast<UINT>(0 - value) : static_cast<UINT>(value);
}

}  // namespace winport

UINT WINAPI GetDlgItemTextA(HWND dialog, int id, LPSTR buffer, int size) {
  if (buffer == nullptr || size <= 0) return 0;
  HWND item = GetDlgItem(dialog, id);
  if (item == nullptr) {
    buffer[0] = '\0';
    return 0;
  }
  return static_cast<UINT>(GetWindowTextA(item, buffer, size));
}

BOOL WINAPI SetDlgItemTextA(HWND dialog, int id, LPCSTR text) {
  HWND item = GetDlgItem(dialog, id);
  return item != nullptr ? SetWindowTextA(item, text) : FALSE;
}

UINT WINAPI GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned) {
  BOOL ok = FALSE;
  UINT value = 0;
  HWND item = GetDlgItem(dialog, id);
  if (item != nullptr) {
    LRESULT length = SendMessageA(item, WM_GETTEXTLENGTH, 0, 0);
    if (length >= 0 && length < INT_MAX) {
      std::vector<char> text(static_cast<size_t>(length) + 1, '\0');
      GetWindowTextA(item, text.data(), static_cast<int>(text.size()));
      value = winport::ReadDlgItemInt(text.data(), isSigned, ok);
    }
  }
  if (translated != nullptr) *translated = ok;
  return value;
}

BOOL WINAPI SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
  std::string text = isSigned ? std::to_string(static_cast<INT>(value)) : std::to_string(value);
  return SetDlgItemTextA(dialog, id, text.c_str());
}

LRESULT WINAPI SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wParam,
                                   LPARAM lParam) {
  HWND item = GetDlgItem(dialog, id);
  return item != nullptr ? SendMessageA(item, message, wParam, lParam) : 0;
}
