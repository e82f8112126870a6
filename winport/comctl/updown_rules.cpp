#include "updown_rules.h"

#include <algorithm>
#include <cstdint>

namespace winport {

namespace {

int Lowest(const UpDownRange& range) { return std::min(range.minimum, range.maximum); }
int Highest(const UpDownRange& range) { return std::max(range.minimum, range.maximum); }

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

bool InRange(const UpDownRange& range, int value) {
  return value >= Lowest(range) && value <= Highest(range);
}

int ClampToRange(const UpDownRange& range, int value) {
  return std::clamp(value, Lowest(range), Highest(range));
}

int StepPosition(const UpDownRange& range, int position, UpDownStep step, bool wrap) {
  bool towardMaximum = step == UpDownStep::up;
  // An inverted range (maximum below minimum) turns the arrows round.
  bool increases = towardMaximum == (range.maximum >= range.minimum);
  int64_t next = int64_t{position} + (increases ? 1 : -1);
  bool wraps = wrap && InRange(range, position);
  if (next > Highest(range)) return wraps ? Lowest(range) : Highest(range);
  if (next < Lowest(range)) return wraps ? Highest(range) : Lowest(range);
  return static_cast<int>(next);
}

bool ReadUpDownBuddyInt(const std::string& text, int& value) {
  size_t at = 0, end = text.size();
  while (at < end && IsBlank(text[at])) ++at;
  while (end > at && IsBlank(text[end - 1])) --end;
  bool negative = false;
  if (at < end && (text[at] == '-' || text[at] == '+')) negative = text[at++] == '-';
  if (at == end) return false;
  int64_t number = 0;
  for (; at < end; ++at) {
    if (text[at] < '0' || text[at] > '9') return false;
    number = number * 10 + (text[at] - '0');
    if (number > INT32_MAX) return false;  // far outside any range an up-down can hold
  }
  value = static_cast<int>(negative ? -number : number);
  return true;
}

std::string BuddyText(int position) { return std::to_string(position); }

}  // namespace winport
