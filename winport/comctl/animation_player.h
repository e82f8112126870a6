// What the animation control shows, apart from any widget: the open movie, read one frame at a
// time as its clock comes to it, and the picture of the frame shown. Memory stays that of one
// frame's bytes and one picture, however long the movie.
#pragma once

#include "../avifile/avi_reader.h"
#include "frame_pixels.h"
#include "playback_clock.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace winport {

class AnimationPlayer {
 public:
  // Opens the movie and shows its first frame; false, and nothing open, for a file that is no
  // movie it can show. Whatever was open before is closed first.
  bool Open(const char* path);
  // Shows nothing and lets go of the file at once.
  void Close();
  // Plays frames first to last (-1: the movie's last) repeat times (-1: for ever) from now on;
  // false with no movie open or a first frame past the last.
  bool Play(int repeat, int first, int last, uint64_t now);
  void Stop() { playing = false; }

  // Brings the picture to the frame due at now; true when it changed. A frame that cannot be
  // read stops the playing, and the last good frame stays.
  bool Advance(uint64_t now);
  // When the picture next changes while playing.
  uint64_t NextChangeAt(uint64_t now) const { return clock.NextFrameAt(now); }

  bool IsOpen() const { return reader != nullptr; }
  bool IsPlaying() const { return playing; }
  int FrameCount() const { return IsOpen() ? reader->FrameCount() : 0; }
  int FrameShown() const { return frameShown; }
  int Width() const { return IsOpen() ? converter.Width() : 0; }
  int Height() const { return IsOpen() ? converter.Height() : 0; }
  // Width() * Height() pixels, 0xFFRRGGBB, top row first; empty with no movie open.
  const std::vector<uint32_t>& Picture() const { return picture; }

 private:
  bool Show(int frame);

  std::unique_ptr<AviReader> reader;
  FrameConverter converter;
  FrameRate frameRate;
  PlaybackClock clock;
  bool playing = false;
  int frameShown = -1;
  std::vector<BYTE> frameBytes;
  std::vector<uint32_t> picture;
};

}  // namespace winport
