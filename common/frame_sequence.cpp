#include "frame_sequence.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The digit field plus the offset, added on the digits as text so that a field of any width
// counts on; the carry past the field's first digit comes back in front of the result.
std::string CountedField(const char* field, int width, int offset) {
  std::string digits(field, static_cast<size_t>(width));
  int64_t carry = offset;
  for (int at = width - 1; at >= 0 && carry > 0; --at) {
    int64_t sum = (digits[at] - '0') + carry;
    digits[at] = static_cast<char>('0' + sum % 10);
    carry = sum / 10;
  }
  std::string overflow = carry > 0 || width == 0 ? std::to_string(carry) : "";
  return overflow + digits;
}

}  // namespace

bool FitsFrameName(const char* name) {
  return std::strlen(name) <= static_cast<size_t>(maxFrameName);
}

FrameSequence ParseFrameSequence(const char* firstName) {
  FrameSequence sequence{firstName, 0, 0, 0};
  size_t length = std::strlen(firstName);
  int end = length > INT32_MAX ? INT32_MAX : static_cast<int>(length);
  sequence.fieldEnd = end;
  for (int at = end - 1; at >= 0; --at) {
    if (firstName[at] == '.') {
      sequence.fieldEnd = at;
      break;
    }
  }
  while (sequence.digitCount < sequence.fieldEnd &&
         IsDigit(firstName[sequence.fieldEnd - 1 - sequence.digitCount])) {
    ++sequence.digitCount;
  }
  int64_t value = 0;
  for (int at = sequence.fieldEnd - sequence.digitCount; at < sequence.fieldEnd; ++at) {
    value = value * 10 + (firstName[at] - '0');
    if (value > INT32_MAX) value = INT32_MAX;
  }
  sequence.startNumber = static_cast<int>(value);
  return sequence;
}

// The counted field ends where the digit field ends; digits it gains take the places of the
// characters before it, so the name keeps its length. Only when the number outgrows the whole
// front of the name (7.bmp at frame 10, .bmp) does the name grow; a name that would then not
// fit the buffer comes out empty, which no file is called.
void BuildFrameName(const FrameSequence& sequence, int offset, char* name) {
  const char* first = sequence.firstName;
  int fieldStart = sequence.fieldEnd - sequence.digitCount;
  std::string field = CountedField(first + fieldStart, sequence.digitCount, offset);
  int64_t frontKept = static_cast<int64_t>(sequence.fieldEnd) - static_cast<int64_t>(field.size());
  if (frontKept < 0) frontKept = 0;
  std::string built(first, static_cast<size_t>(frontKept));
  built += field;
  built += first + sequence.fieldEnd;
  if (built.size() > static_cast<size_t>(maxFrameName)) built.clear();
  std::memcpy(name, built.c_str(), built.size() + 1);
}
