#include "playback_clock.h"

namespace winport {

namespace {

constexpr uint64_t microsecondsPerSecond = 1000000;

using Wide = unsigned __int128;  // a time in microseconds times a 32-bit rate overflows 64 bits

}  // namespace

FrameRate PlaybackRate(DWORD streamRate, DWORD streamScale, DWORD microSecPerFrame) {
  if (streamRate != 0 && streamScale != 0) return {streamRate, streamScale};
  if (microSecPerFrame >= shortestFramePeriod && microSecPerFrame <= longestFramePeriod)
    return {static_cast<DWORD>(microsecondsPerSecond), microSecPerFrame};
  return {fallbackFramesPerSecond, 1};
}

uint64_t WaitMilliseconds(uint64_t now, uint64_t due) {
  return due > now ? (due - now + 999) / 1000 : 0;
}

void PlaybackClock::Start(FrameRate rate, int firstFrame, int lastFrame, int repeatCount,
                          uint64_t startTime) {
  frameRate = rate.rate != 0 && rate.scale != 0 ? rate : FrameRate{fallbackFramesPerSecond, 1};
  first = firstFrame;
  last = lastFrame < firstFrame ? firstFrame : lastFrame;
  repeat = repeatCount;
  start = startTime;
}

uint64_t PlaybackClock::StepsAt(uint64_t now) const {
  if (now <= start) return 0;
  Wide periodTimesRate = Wide{frameRate.scale} * microsecondsPerSecond;
  Wide steps = Wide{now - start} * frameRate.rate / periodTimesRate;
  return steps > UINT64_MAX ? UINT64_MAX : static_cast<uint64_t>(steps);
}

bool PlaybackClock::FinishedAt(uint64_t now) const {
  if (repeat < 0) return false;
  uint64_t length = static_cast<uint64_t>(last - first) + 1;
  return StepsAt(now) >= length * static_cast<uint64_t>(repeat);
}

int PlaybackClock::FrameAt(uint64_t now) const {
  if (repeat == 0) return first;
  if (FinishedAt(now)) return last;
  uint64_t length = static_cast<uint64_t>(last - first) + 1;
  return first + static_cast<int>(StepsAt(now) % length);
}

uint64_t PlaybackClock::NextFrameAt(uint64_t now) const {
  Wide next = Wide{StepsAt(now)} + 1;
  Wide periodsTimesRate = next * frameRate.scale * microsecondsPerSecond;
  Wide after = (periodsTimesRate + frameRate.rate - 1) / frameRate.rate;  // rounded up
  Wide due = Wide{start} + after;
  return due > UINT64_MAX ? UINT64_MAX : static_cast<uint64_t>(due);
}

}  // namespace winport
