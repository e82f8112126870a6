// RLE8 and RLE4 pixels, decoded into an 8-bit section that keeps the file's indices. Pixels
// that delta and end-of-line codes skip stay index 0. A row may run past the width, as writers
// that encode each row's padding make it: what lies past the width is dropped, as the platform's
// loader drops it, and the row's later codes draw nothing. Every row must lie inside the image;
// codes past the last row are a malformed file, not a picture.
#include "bmp_layout.h"
#include "byte_source.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace winport {

namespace {

constexpr uint64_t rleChunkBytes = 64 * 1024;
constexpr uint8_t escapeEndOfLine = 0;
constexpr uint8_t escapeEndOfBitmap = 1;
constexpr uint8_t escapeDelta = 2;

// The compressed data, read in chunks: it may be larger than the frame, so it is never
// held whole.
class RleInput {
 public:
  explicit RleInput(ByteSource& from) : source(from) {}
  bool Next(uint8_t& byte) {
    if (at == end && !Refill()) return false;
    byte = buffer[at++];
    ++consumed;
    return true;
  }
  // The bytes the codes took, end-of-bitmap included: padding after it accounts for nothing.
  uint64_t Consumed() const { return consumed; }

 private:
  bool Refill() {
    uint64_t part = std::min(rleChunkBytes, source.Remaining());
    if (part == 0 || !source.Read(buffer, part)) return false;
    at = 0;
    end = part;
    return true;
  }
  ByteSource& source;
  uint8_t buffer[rleChunkBytes];
  uint64_t at = 0;
  uint64_t end = 0;
  uint64_t consumed = 0;
};

// Rows are zeroed only as the codes reach them, so a section that turns out to cost far more
// than its data is freed before most of its pages were ever touched.
struct RleCursor {
  const SectionPlan& plan;
  uint8_t* pixels;
  LONG x = 0;
  LONG y = 0;
  LONG zeroedRows = 0;
  bool InImage() const { return y < plan.rows; }
  // Of count pixels from x on, those inside the row; x never passes the width.
  LONG Kept(LONG count) const { return std::min(count, plan.width - x); }
  void ZeroRowsBefore(LONG row) {
    if (row <= zeroedRows) return;
    std::memset(pixels + zeroedRows * plan.sectionStride, 0,
                (row - zeroedRows) * plan.sectionStride);
    zeroedRows = row;
  }
  uint8_t* Here() {
    ZeroRowsBefore(y + 1);
    return pixels + y * plan.sectionStride + x;
  }
};

bool EncodedRun(RleCursor& cursor, uint8_t count, uint8_t value, bool nibbles) {
  if (!cursor.InImage()) return false;
  LONG kept = cursor.Kept(count);
  uint8_t* to = cursor.Here();
  for (LONG at = 0; at < kept; ++at) {
    to[at] = !nibbles ? value : at & 1 ? value & 0x0F : value >> 4;
  }
  cursor.x += kept;
  return true;
}

// Absolute mode: count literal pixels, their bytes padded to a 16-bit boundary.
// Every byte is read, those past the width too.
bool AbsoluteRun(RleInput& input, RleCursor& cursor, uint8_t count, bool nibbles) {
  if (!cursor.InImage()) return false;
  LONG kept = cursor.Kept(count);
  uint8_t* to = cursor.Here();
  int bytes = nibbles ? (count + 1) / 2 : count;
  uint8_t byte = 0;
  for (int at = 0; at < bytes; ++at) {
    if (!input.Next(byte)) return false;
    if (!nibbles) {
      if (at < kept) to[at] = byte;
    } else {
      if (2 * at < kept) to[2 * at] = byte >> 4;
      if (2 * at + 1 < kept) to[2 * at + 1] = byte & 0x0F;
    }
  }
  cursor.x += kept;
  return bytes % 2 == 0 || input.Next(byte);
}

bool Delta(RleInput& input, RleCursor& cursor) {
  uint8_t right = 0, up = 0;
  if (!input.Next(right) || !input.Next(up)) return false;
  if (up > cursor.plan.rows - cursor.y) return false;
  cursor.x += cursor.Kept(right);
  cursor.y += up;
  return true;
}

// Past the free allowance a section must be paid for by the bytes that decoded it.
bool IsPaidFor(const SectionPlan& plan, uint64_t consumed) {
  return plan.sectionBytes <= std::max(rleFreeBytes, consumed * maxRleExpansion);
}

bool Finish(RleCursor& cursor, uint64_t consumed) {
  if (!IsPaidFor(cursor.plan, consumed)) return false;
  cursor.ZeroRowsBefore(cursor.plan.rows);
  return true;
}

}  // namespace

bool DecodeRlePixels(ByteSource& source, const SectionPlan& plan, uint8_t* pixels) {
  bool nibbles = plan.conversion == PixelConversion::Rle4;
  auto input = std::make_unique<RleInput>(source);
  RleCursor cursor{plan, pixels};
  for (;;) {
    uint8_t first = 0, second = 0;
    // Data that ends without an end-of-bitmap is whole only once every row is done.
    if (!input->Next(first) || !input->Next(second)) {
      return cursor.y >= plan.rows && Finish(cursor, input->Consumed());
    }
    bool good = true;
    if (first != 0) {
      good = EncodedRun(cursor, first, second, nibbles);
    } else if (second == escapeEndOfLine) {
      cursor.x = 0;
      cursor.y = std::min(cursor.y + 1, plan.rows);
    } else if (second == escapeEndOfBitmap) {
      return Finish(cursor, input->Consumed());
    } else if (second == escapeDelta) {
      good = Delta(*input, cursor);
    } else {
      good = AbsoluteRun(*input, cursor, second, nibbles);
    }
    if (!good) return false;
  }
}

}  // namespace winport
