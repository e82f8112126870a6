// Little-endian reads over the bytes of compiled resources (.res files and the templates in
// them). Every read is checked against the end, so no field of a malformed file can lead a read
// past it; a failed read leaves the position where it was.
#pragma once

#include <windows.h>

#include <cstddef>
#include <string>

namespace winport {

// A name or an ordinal, as resource types, resource names, menus and window classes are
// written: 0xFFFF then a WORD, or a NUL-terminated UTF-16 string.
struct NameOrOrdinal {
  bool isOrdinal = false;
  WORD ordinal = 0;
  std::string name;  // in the ANSI code page (UTF-8); empty for an ordinal
};

class ResourceBytes {
 public:
  ResourceBytes(const BYTE* bytes, size_t size) : bytes(bytes), size(size) {}

  size_t Offset() const { return offset; }
  size_t Remaining() const { return size - offset; }

  bool Word(WORD& value);
  bool Short(short& value);
  bool Dword(DWORD& value);
  bool Skip(size_t count);
  // To the next multiple of 4 counted from the first byte; false when that is past the end.
  bool AlignToDword();
  // A NUL-terminated UTF-16 string, converted to the ANSI code page.
  bool String(std::string& text);
  // 0xFFFF and a WORD, or else a string. A lone 0x0000 is the empty string, which a template's
  // menu and class use for "none".
  bool Name(NameOrOrdinal& id);

 private:
  const BYTE* bytes;
  size_t size;
  size_t offset = 0;
};

}  // namespace winport
