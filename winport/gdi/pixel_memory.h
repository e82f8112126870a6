// The pixel buffers of DIB sections. The buffer of a deleted section is kept and given to the
// next section of the same size: a movie's frames are all one size, and a buffer whose pages are
// already in place costs nothing to fill again, where a fresh allocation of a large frame is
// new pages from the system, each faulted in, for every frame. At most one buffer is kept, and
// it is let go before a buffer of another size is made, so the memory held stays one frame's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace winport {

struct PixelRelease {
  size_t bytes = 0;
  void operator()(uint8_t* pixels) const;
};

using PixelBuffer = std::unique_ptr<uint8_t[], PixelRelease>;

// bytes of uninitialised memory, the kept buffer when it has that size; null without memory.
PixelBuffer AllocatePixels(size_t bytes);

}  // namespace winport
