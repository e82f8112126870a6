// The position rules of an up-down control, apart from any widget: its range, where a step goes,
// and the decimal text it shares with its buddy.
#pragma once

#include <string>

namespace winport {

struct UpDownRange {
  // The platform's default: from 100 down to 0, so that the up arrow lowers the value.
  int minimum = 100;
  int maximum = 0;
};

enum class UpDownStep { up, down };

// Within the range, whichever way round it is set.
bool InRange(const UpDownRange& range, int value);
int ClampToRange(const UpDownRange& range, int value);

// One step from position: up goes toward the maximum, down toward the minimum. Past an end the
// position stays at that end, or with wrap goes round to the other. A position outside the range
// steps and then comes back to its nearest end.
int StepPosition(const UpDownRange& range, int position, UpDownStep step, bool wrap);

// The up-down control's own reading of its buddy, not GetDlgItemInt's.
// The buddy's text as a position: decimal digits with an optional sign, blanks around them
// allowed; false for anything else, an empty text included.
bool ReadUpDownBuddyInt(const std::string& text, int& value);

// The position as the buddy shows it: plain decimal digits, no thousands separators.
std::string BuddyText(int position);

}  // namespace winport
