// The AVI reader and the frame converter together, as the preview uses them: a movie that opens
// has every frame (up to a bound) read and converted into a picture of the preview's size, the
// movie centred and cut to it, its palette changes made on the way and again from the start.
#include "animation_player.h"

#include <cstddef>
#include <cstdint>

namespace {

// Kinetro's preview inside its border at scale 1.
constexpr int controlWidth = 418, controlHeight = 164;
// Each frame goes through the same code; a file may list millions.
constexpr int framesShown = 64;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  winport::AnimationPlayer player;
  player.SetViewport(controlWidth, controlHeight, true);
  if (!player.OpenMemory(data, size)) return 0;
  int frames = player.FrameCount();
  for (int k = 0; k < frames && k < framesShown; ++k) player.Play(1, k, k, 0);
  player.Play(1, frames - 1, frames - 1, 0);
  player.Play(1, 0, 0, 0);  // back to the first frame's colours
  return 0;
}
