// The AVI reader over arbitrary bytes: opening must fail or succeed cleanly, and every frame
// of a file that opens must read or fail without touching memory outside the input.
#include "avi_reader.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  winport::AviReader reader;
  if (!reader.OpenMemory(data, size)) return 0;
  std::vector<BYTE> pixels;
  // A few frames are enough: each is read by the same code, and a file may list millions.
  int frames = reader.FrameCount();
  for (int i = 0; i < frames && i < 64; ++i) reader.ReadFrame(i, pixels);
  reader.ReadFrame(frames - 1, pixels);
  return 0;
}
