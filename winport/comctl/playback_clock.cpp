#include "playback_clock.h"

namespace winport {

namespace {

constexpr uint64_t microsecondsPerSecond = 1000000;

// A time in microseconds times a 32-bit rate overflows 64 bits, so the clock works its products
// out in two 64-bit halves, exactly, on every compiler and word size.
struct Wide {
  uint64_t high = 0;
  uint64_t low = 0;
};

Wide Multiply(uint64_t a, uint64_t b) {
  const uint64_t mask = 0xFFFFFFFF;
  uint64_t aLow = a & mask, aHigh = a >> 32, bLow = b & mask, bHigh = b >> 32;
  uint64_t lowLow = aLow * bLow, lowHigh = aLow * bHigh, highLow = aHigh * bLow;
  uint64_t middle = (lowLow >> 32) + (lowHigh & mask) + (highLow & mask);  // below 3 * 2^32
  return {aHigh * bHigh + (lowHigh >> 32) + (highLow >> 32) + (middle >> 32),
          (middle << 32) | (lowLow & mask)};
}

Wide Add(Wide a, uint64_t b) {
  uint64_t low = a.low + b;
  return {a.high + (low < b ? 1 : 0), low};
}

// a / divisor rounded down, or UINT64_MAX where the quotient does not fit; divisor nonzero.
uint64_t DivideSaturating(Wide a, uint64_t divisor) {
  if (a.high >= divisor) return UINT64_MAX;
  // a.high < divisor, so the quotient fits 64 bits: bit by bit, the remainder staying below the
  // divisor (the bit shifted out of it is the 65th bit of the partial dividend).
  uint64_t remainder = a.high, quotient = 0;
  for (int bit = 63; bit >= 0; --bit) {
    bool carry = (remainder >> 63) != 0;
    remainder = (remainder << 1) | ((a.low >> bit) & 1);
    if (carry || remainder >= divisor) {
      remainder -= divisor;
      quotient |= uint64_t{1} << bit;
    }
  }
  return quotient;
}

uint64_t AddSaturating(uint64_t a, uint64_t b) { return b > UINT64_MAX - a ? UINT64_MAX : a + b; }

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
  uint64_t periodTimesRate = uint64_t{frameRate.scale} * microsecondsPerSecond;  // below 2^52
  return DivideSaturating(Multiply(now - start, frameRate.rate), periodTimesRate);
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
  uint64_t next = StepsAt(now);
  if (next == UINT64_MAX) return UINT64_MAX;
  ++next;
  Wide periodsTimesRate = Multiply(next, uint64_t{frameRate.scale} * microsecondsPerSecond);
  uint64_t after = DivideSaturating(Add(periodsTimesRate, frameRate.rate - 1), frameRate.rate);
  return AddSaturating(start, after);  // rounded up
}

}  // namespace winport
