// What the animation control shows, apart from any widget: the open movie, read one frame at a
// time as its clock comes to it, and the picture of the part of the frame in view. Memory stays
// that of the view's bytes and one picture of the view, however long or large the movie; both
// are allocated when the movie or the view changes, never for a frame.
#pragma once

#include "winport/avifile/avi_reader.h"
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
  // The same over a movie in memory that outlives the player (the fuzz target's input).
  bool OpenMemory(const void* data, size_t size);
  // Shows nothing and lets go of the file at once.
  void Close();
  // Plays frames first to last (-1: the movie's last) repeat times (-1: for ever) from now on;
  // false with no movie open or a first frame past the last.
  bool Play(int repeat, int first, int last, uint64_t now);
  void Stop() { playing = false; }

  // What the control has room for: width x height pixels, where the clip lies at their top left,
  // or in their middle when centred (a larger clip then loses as much on each side). Only that
  // part of the clip is read and held. Until it is set the whole clip is in view. It holds for
  // every movie opened later, and the frame shown is read again for it.
  void SetViewport(int width, int height, bool centred);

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
  // Where the picture lies in the clip, and its size; all 0 with no movie open.
  int ViewLeft() const { return IsOpen() ? converter.ViewLeft() : 0; }
  int ViewTop() const { return IsOpen() ? converter.ViewTop() : 0; }
  int ViewWidth() const { return IsOpen() ? converter.ViewWidth() : 0; }
  int ViewHeight() const { return IsOpen() ? converter.ViewHeight() : 0; }
  // ViewWidth() * ViewHeight() pixels, 0xFFRRGGBB, top row first; empty with no movie open.
  const std::vector<uint32_t>& Picture() const { return picture; }

 private:
  bool Adopt(std::unique_ptr<AviReader> movie);
  bool Show(int frame);
  void ApplyView();
  bool BringPaletteTo(int frame);

  std::unique_ptr<AviReader> reader;
  FrameConverter converter;
  FrameRate frameRate;
  PlaybackClock clock;
  bool playing = false;
  int frameShown = -1;
  bool wholeClip = true;
  bool viewCentred = false;
  int viewWidth = 0, viewHeight = 0;
  size_t paletteChangesApplied = 0;
  PaletteChange paletteChange;  // read into, so that no change allocates
  std::vector<BYTE> frameBytes;
  std::vector<uint32_t> picture;
};

}  // namespace winport
