#include "resource_bytes.h"

namespace winport {
namespace {

const WORD ordinalMarker = 0xFFFF;
const DWORD replacementCharacter = 0xFFFD;

bool IsHighSurrogate(WORD unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(WORD unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// The layer's ANSI code page is UTF-8, as the file names handed to POSIX are.
void AppendUtf8(std::string& text, DWORD codePoint) {
  if (codePoint < 0x80) {
    text += static_cast<char>(codePoint);
  } else if (codePoint < 0x800) {
    text += static_cast<char>(0xC0 | codePoint >> 6);
    text += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else if (codePoint < 0x10000) {
    text += static_cast<char>(0xE0 | codePoint >> 12);
    text += static_cast<char>(0x80 | (codePoint >> 6 & 0x3F));
    text += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else {
    text += static_cast<char>(0xF0 | codePoint >> 18);
    text += static_cast<char>(0x80 | (codePoint >> 12 & 0x3F));
    text += static_cast<char>(0x80 | (codePoint >> 6 & 0x3F));
    text += static_cast<char>(0x80 | (codePoint & 0x3F));
  }
}

}  // namespace

bool ResourceBytes::Word(WORD& value) {
  if (Remaining() < 2) return false;
  value = static_cast<WORD>(bytes[offset] | bytes[offset + 1] << 8);
  offset += 2;
  return true;
}

bool ResourceBytes::Short(short& value) {
  WORD word = 0;
  if (!Word(word)) return false;
  value = static_cast<short>(word);
  return true;
}

bool ResourceBytes::Dword(DWORD& value) {
  if (Remaining() < 4) return false;
  value = static_cast<DWORD>(bytes[offset]) | static_cast<DWORD>(bytes[offset + 1]) << 8 |
          static_cast<DWORD>(bytes[offset + 2]) << 16 | static_cast<DWORD>(bytes[offset + 3]) << 24;
  offset += 4;
  return true;
}

bool ResourceBytes::Skip(size_t count) {
  if (Remaining() < count) return false;
  offset += count;
  return true;
}

bool ResourceBytes::AlignToDword() { return Skip((4 - offset % 4) % 4); }

// An unpaired surrogate becomes U+FFFD, as a conversion to UTF-8 writes it; only a string that
// runs into the end without its NUL fails.
bool ResourceBytes::String(std::string& text) {
  size_t start = offset;
  std::string converted;
  for (;;) {
    WORD unit = 0;
    if (!Word(unit)) {
      offset = start;
      return false;
    }
    if (unit == 0) break;
    DWORD codePoint = unit;
    if (IsHighSurrogate(unit)) {
      size_t beforeLow = offset;
      WORD low = 0;
      if (Word(low) && IsLowSurrogate(low)) {
        codePoint = 0x10000 + ((unit - 0xD800u) << 10) + (low - 0xDC00u);
      } else {
        offset = beforeLow;
        codePoint = replacementCharacter;
      }
    } else if (IsLowSurrogate(unit)) {
      codePoint = replacementCharacter;
    }
    AppendUtf8(converted, codePoint);
  }
  text = std::move(converted);
  return true;
}

bool ResourceBytes::Name(NameOrOrdinal& id) {
  size_t start = offset;
  WORD first = 0;
  if (!Word(first)) return false;
  if (first == ordinalMarker) {
    WORD ordinal = 0;
    if (!Word(ordinal)) {
      offset = start;
      return false;
    }
    id = NameOrOrdinal{true, ordinal, std::string()};
    return true;
  }
  offset = start;
  std::string name;
  if (!String(name)) return false;
  id = NameOrOrdinal{false, 0, std::move(name)};
  return true;
}

}  // namespace winport
