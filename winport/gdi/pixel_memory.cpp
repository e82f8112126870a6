#include "pixel_memory.h"

#include <winport/test_seam.h>

#include <mutex>
#include <new>

namespace winport {
namespace {

// The buffer a section gave back last, while none of another size has been asked for since.
struct KeptPixels {
  std::mutex lock;
  uint8_t* pixels = nullptr;
  size_t bytes = 0;
  uint64_t reuses = 0;
};

KeptPixels& Kept() {
  static KeptPixels kept;
  return kept;
}

// With the lock held: the kept buffer goes back to the system.
void FreeKept(KeptPixels& kept) {
  delete[] kept.pixels;
  kept.pixels = nullptr;
  kept.bytes = 0;
}

}  // namespace

void PixelRelease::operator()(uint8_t* pixels) const {
  if (pixels == nullptr) return;
  KeptPixels& kept = Kept();
  std::lock_guard<std::mutex> hold(kept.lock);
  FreeKept(kept);
  kept.pixels = pixels;
  kept.bytes = bytes;
}

PixelBuffer AllocatePixels(size_t bytes) {
  KeptPixels& kept = Kept();
  std::lock_guard<std::mutex> hold(kept.lock);
  if (kept.pixels != nullptr && kept.bytes == bytes) {
    uint8_t* pixels = kept.pixels;
    kept.pixels = nullptr;
    kept.bytes = 0;
    ++kept.reuses;
    return PixelBuffer(pixels, PixelRelease{bytes});
  }
  FreeKept(kept);  // first, so that the old buffer and the new never take memory together
  return PixelBuffer(new (std::nothrow) uint8_t[bytes], PixelRelease{bytes});
}

// A test seam (winport/test_seam.h): the programs never call it.
uint64_t ReusedPixelBuffers() {
  KeptPixels& kept = Kept();
  std::lock_guard<std::mutex> hold(kept.lock);
  return kept.reuses;
}

}  // namespace winport
