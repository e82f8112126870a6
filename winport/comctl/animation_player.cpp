#include "animation_player.h"

namespace winport {

bool AnimationPlayer::Open(const char* path) {
  Close();
  auto movie = std::make_unique<AviReader>();
  if (path == nullptr || !movie->Open(path)) return false;
  return Adopt(std::move(movie));
}

bool AnimationPlayer::OpenMemory(const void* data, size_t size) {
  Close();
  auto movie = std::make_unique<AviReader>();
  if (!movie->OpenMemory(data, size)) return false;
  return Adopt(std::move(movie));
}

bool AnimationPlayer::Adopt(std::unique_ptr<AviReader> movie) {
  if (movie->FrameCount() == 0) return false;
  if (!converter.Prepare(movie->Format(), movie->ColorTable(), movie->BitMasks()) ||
      converter.FrameBytes() != movie->FrameBytes())
    return false;
  reader = std::move(movie);
  frameRate = PlaybackRate(reader->Rate(), reader->Scale(), reader->MicroSecPerFrame());
  ApplyView();
  // A movie whose first frame cannot be read is no movie to show.
  if (!Show(0)) {
    Close();
    return false;
  }
  return true;
}

void AnimationPlayer::Close() {
  reader.reset();  // closes the file, and with it the lock
  paletteChangesApplied = 0;
  playing = false;
  frameShown = -1;
  // Given back, not kept: a large movie's buffers are the control's whole cost.
  std::vector<BYTE>().swap(frameBytes);
  std::vector<uint32_t>().swap(picture);
}

void AnimationPlayer::SetViewport(int width, int height, bool centred) {
  if (!wholeClip && width == viewWidth && height == viewHeight && centred == viewCentred) return;
  wholeClip = false;
  viewWidth = width, viewHeight = height, viewCentred = centred;
  if (!IsOpen()) return;
  ApplyView();
  int shown = frameShown;
  if (shown >= 0 && !Show(shown)) playing = false;
}

void AnimationPlayer::ApplyView() {
  if (!wholeClip) {
    // Centred, the clip's left lies (room - clip) / 2 from the room's, rounded towards zero.
    int left = viewCentred ? -((viewWidth - converter.Width()) / 2) : 0;
    int top = viewCentred ? -((viewHeight - converter.Height()) / 2) : 0;
    converter.SetView(left, top, viewWidth, viewHeight);
  }
  frameBytes.assign(converter.RowsBytes(), 0);
  picture.assign(static_cast<size_t>(converter.ViewWidth()) * converter.ViewHeight(), 0);
}

bool AnimationPlayer::Play(int repeat, int first, int last, uint64_t now) {
  if (!IsOpen()) return false;
  int lastFrame = reader->FrameCount() - 1;
  if (last < 0 || last > lastFrame) last = lastFrame;
  if (first < 0 || first > last) return false;
  clock.Start(frameRate, first, last, repeat, now);
  playing = true;
  Advance(now);
  return true;
}

bool AnimationPlayer::Advance(uint64_t now) {
  if (!playing) return false;
  int due = clock.FrameAt(now);
  if (clock.FinishedAt(now)) playing = false;
  if (due == frameShown) return false;
  if (!Show(due)) {
    playing = false;
    return false;
  }
  return true;
}

// The colours of a frame are the table's with every change before it made in turn; going back
// (a loop starting again) starts again from the table.
bool AnimationPlayer::BringPaletteTo(int frame) {
  size_t count = reader->PaletteChangeCount();
  if (count == 0) return true;
  if (paletteChangesApplied > 0 &&
      reader->PaletteChangeFrame(paletteChangesApplied - 1) > static_cast<uint32_t>(frame)) {
    converter.ResetColours(reader->ColorTable());
    paletteChangesApplied = 0;
  }
  for (; paletteChangesApplied < count &&
         reader->PaletteChangeFrame(paletteChangesApplied) <= static_cast<uint32_t>(frame);
       ++paletteChangesApplied) {
    if (!reader->ReadPaletteChange(paletteChangesApplied, paletteChange)) return false;
    converter.SetColours(paletteChange.first, paletteChange.colours, paletteChange.count);
  }
  return true;
}

bool AnimationPlayer::Show(int frame) {
  if (!BringPaletteTo(frame)) return false;
  if (!reader->ReadFrameRows(frame, converter.Rows(), frameBytes.data())) return false;
  converter.Convert(frameBytes.data(), picture.data());
  frameShown = frame;
  return true;
}

}  // namespace winport
