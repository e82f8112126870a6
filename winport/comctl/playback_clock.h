// The animation control's clock: how fast a movie plays and which frame is due at a given time.
// Times are microseconds on any steady clock; the control passes its own.
#pragma once

#include <windows.h>

#include <cstdint>

namespace winport {

// rate / scale frames per second, as a stream header gives them; both nonzero.
struct FrameRate {
  DWORD rate = 0;
  DWORD scale = 0;
};

// For a movie whose headers give no usable rate.
constexpr DWORD fallbackFramesPerSecond = 15;
// A main header's period outside these bounds is taken for a writer's mistake: some write the
// rate where the period belongs, or nothing at all.
constexpr DWORD shortestFramePeriod = 1000;      // 1000 frames per second
constexpr DWORD longestFramePeriod = 60000000;   // one frame a minute

// The stream header's rate; else the main header's period when it is plausible; else the
// fallback.
FrameRate PlaybackRate(DWORD streamRate, DWORD streamScale, DWORD microSecPerFrame);

// What a timer counting whole milliseconds waits from now to wake at due or just after it, never
// before: a frame comes less than a millisecond late, and the rounding never skips one.
uint64_t WaitMilliseconds(uint64_t now, uint64_t due);

// Frames first to last, played repeat times (-1 for ever) from the time start on.
class PlaybackClock {
 public:
  void Start(FrameRate frameRate, int first, int last, int repeat, uint64_t start);
  int FrameAt(uint64_t now) const;
  // Once the repeats are over the last frame stays; a clock told to play 0 times stays on the
  // first.
  bool FinishedAt(uint64_t now) const;
  // When the frame after the one due at now is due.
  uint64_t NextFrameAt(uint64_t now) const;

 private:
  // Whole frame periods from start to now.
  uint64_t StepsAt(uint64_t now) const;

  FrameRate frameRate = {fallbackFramesPerSecond, 1};
  int first = 0;
  int last = 0;
  int repeat = 0;
  uint64_t start = 0;
};

}  // namespace winport
