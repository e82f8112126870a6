// The BMP decoder over arbitrary bytes: it must fail or decode, never crash, hang or allocate
// beyond what the bytes justify.
#include "winport/gdi/bmp_decoder.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  winport::DecodedBitmap bitmap;
  if (winport::DecodeBmpFromMemory(data, size, bitmap)) {
    // Touch the first and last pixel byte so that a wrong size shows up under ASan.
    volatile uint8_t first = bitmap.pixels[0];
    volatile uint8_t last = bitmap.pixels[bitmap.header.biSizeImage - 1];
    (void)first, (void)last;
  }
  return 0;
}
