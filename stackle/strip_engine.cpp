#include "strip_engine.h"

#include "common/file_handle.h"
#include "common/frame_files.h"
#include "common/frame_headers.h"
#include "common/frame_progress.h"
#include "common/frame_sequence.h"
#include "common/messages.h"
#include "common/replaced_output.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <vector>

namespace {

// One frame's headers as read, up to its pixels.
struct FrameHeaders {
  BITMAPFILEHEADER fileHeader;
  BITMAPINFOHEADER infoHeader;
  std::vector<BYTE> headerTail;  // bytes 54 to bfOffBits: rest of a longer header, masks, colours
  FileState opened;              // the file as it was opened, before any of it was read
};

// How a frame's pixel bytes are to be read: what every frame must share with the first.
struct PixelLayout {
  WORD bitCount = 0;
  DWORD compression = BI_RGB;
  std::vector<BYTE> masks;    // colour masks of a bit-field frame
  std::vector<BYTE> palette;  // the colour table entries its pixels can index
};

// The first frame's size and layout; width and height 0 until the first header read sets them.
struct StripReference {
  LONG width = 0;
  LONG height = 0;
  PixelLayout layout;
};

const DWORD headersSize = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER);
// Everything between the 40-byte header and the pixels: a V5 header's extra 84 bytes, masks and
// a 256-entry colour table take about 1.1 KiB; nothing a real writer makes comes near this.
const DWORD maxHeaderTail = 1 << 20;

// A V5 header's colour space may be an ICC profile in the file ('MBED') or the name of one
// ('LINK'), bV5ProfileSize bytes at bV5ProfileData from the start of the info header.
const DWORD profileEmbedded = 0x4D424544;
const DWORD profileLinked = 0x4C494E4B;
// Where the V5 fields lie in the header tail, which starts 40 bytes into the info header.
const size_t csTypeInTail = 56 - 40;
const size_t profileDataInTail = 112 - 40;
const size_t profileSizeInTail = 116 - 40;

DWORD TailField(const std::vector<BYTE>& tail, size_t at) { return ReadLe32(tail.data() + at); }

void SetTailField(std::vector<BYTE>& tail, size_t at, DWORD value) {
  for (int byte = 0; byte < 4; ++byte) tail[at + byte] = static_cast<BYTE>(value >> 8 * byte);
}

bool ReadFull(HANDLE file, void* buffer, DWORD count) {
  DWORD done = 0;
  return ReadFile(file, buffer, count, &done, nullptr) && done == count;
}

bool WriteFull(HANDLE file, const void* buffer, DWORD count) {
  DWORD done = 0;
  return WriteFile(file, buffer, count, &done, nullptr) && done == count;
}

// The kinds of header a strip can carry on: core headers' 16-bit sizes cannot hold a strip's.
std::optional<HeaderKind> StackableKindOf(const BITMAPINFOHEADER& info) {
  std::optional<HeaderKind> kind = FindHeaderKind(info.biSize);
  if (kind && HasCoreSizes(*kind)) return std::nullopt;
  return kind;
}

// Bytes of colour masks at offset 54: after a 40-byte header, or inside a longer one.
DWORD MaskBytes(const BITMAPINFOHEADER& info) {
  std::optional<HeaderKind> kind = StackableKindOf(info);
  return kind ? 4 * MaskCount(*kind, info.biCompression) : 0;
}

// Where the colour table starts: after the header, and after the masks of a 40-byte one.
uint64_t ColourTableOffset(const BITMAPINFOHEADER& info) {
  std::optional<HeaderKind> kind = StackableKindOf(info);
  DWORD masks = kind ? MaskBytesAfterHeader(*kind, info.biCompression) : 0;
  return uint64_t{14} + info.biSize + masks;
}

// Frames whose rows can be stacked by copying bytes: uncompressed, of a depth Windows knows,
// one plane, with their headers and the colour table they declare before bfOffBits. RLE rows
// cannot be cut at frame ends.
bool IsStackableKind(const FrameHeaders& headers) {
  const BITMAPINFOHEADER& info = headers.infoHeader;
  DWORD offBits = headers.fileHeader.bfOffBits;
  WORD bits = info.biBitCount;
  bool knownDepth = bits == 1 || bits == 2 || bits == 4 || bits == 8 || bits == 16 ||
                    bits == 24 || bits == 32;
  std::optional<HeaderKind> kind = StackableKindOf(info);
  if (!kind) return false;
  bool uncompressed = info.biCompression == BI_RGB ||
                      (MaskCount(*kind, info.biCompression) != 0 && (bits == 16 || bits == 32));
  uint64_t tableOffset = ColourTableOffset(info);
  bool tableFits = tableOffset + uint64_t{info.biClrUsed} * 4 <= offBits;
  return knownDepth && uncompressed && info.biPlanes == 1 &&
         offBits >= tableOffset && tableFits && offBits >= headersSize + MaskBytes(info) &&
         offBits - headersSize <= maxHeaderTail;
}

PixelLayout LayoutOf(const FrameHeaders& headers) {
  const BITMAPINFOHEADER& info = headers.infoHeader;
  const std::vector<BYTE>& tail = headers.headerTail;
  PixelLayout layout;
  layout.bitCount = info.biBitCount;
  layout.compression = info.biCompression;
  layout.masks.assign(tail.begin(), tail.begin() + MaskBytes(info));
  if (info.biBitCount <= 8) {
    size_t start = static_cast<size_t>(ColourTableOffset(info) - headersSize);
    uint64_t entries = DeclaredColourEntries(info.biBitCount, info.biClrUsed);
    // Some writers leave out unused entries without saying so in biClrUsed.
    size_t bytes = start < tail.size() ? tail.size() - start : 0;
    if (entries * 4 < bytes) bytes = static_cast<size_t>(entries * 4);
    if (bytes > 0) layout.palette.assign(tail.begin() + start, tail.begin() + start + bytes);
  }
  return layout;
}

bool IsSameLayout(const PixelLayout& a, const PixelLayout& b) {
  return a.bitCount == b.bitCount && a.compression == b.compression && a.masks == b.masks &&
         a.palette == b.palette;
}

// Sets the reference from the first frame, or compares a later frame's size against it.
bool FitsReference(const BITMAPINFOHEADER& info, StripReference& reference) {
  if (reference.width == 0 && reference.height == 0) {
    if (info.biWidth <= 0 || info.biHeight == 0) return false;
    reference.width = info.biWidth;
    reference.height = info.biHeight;
    return true;
  }
  return info.biWidth == reference.width && info.biHeight == reference.height;
}

bool WarnOfFile(const char* text, const char* name) {
  ReportFileProblem(text, name);
  return false;
}

// A colour profile that the first frame keeps after its pixels, as ImageMagick writes it: the
// strip's pixels would cover its place, so it moves behind them. One before the pixels travels
// with the headers as it is.
struct ProfileAfterPixels {
  DWORD gap = 0;   // bytes between the frame's pixels and its profile
  DWORD size = 0;  // 0: nothing to move
};

bool operator==(const ProfileAfterPixels& a, const ProfileAfterPixels& b) {
  return a.gap == b.gap && a.size == b.size;
}

// What the strip needs of the first frame: its rows' bytes, within every header field.
struct StripPlan {
  DWORD pixelBytes;  // one frame's rows; each frame contributes exactly these
  LONG stripHeight;
  DWORD stripSize;   // the profile after the pixels included
  bool topDown;  // rows stored top first: frames are then copied first to last
  ProfileAfterPixels profile;
};

// The first frame's profile once read, until it is written behind the strip's pixels.
struct ProfileCopy {
  ProfileAfterPixels place;
  std::unique_ptr<BYTE[]> bytes;
};

// An embedded or linked profile that starts past the frame's pixels; a profile that overlaps
// the headers or the pixels is left where the frame has it.
ProfileAfterPixels LocateProfile(const FrameHeaders& headers, DWORD pixelBytes) {
  const std::vector<BYTE>& tail = headers.headerTail;
  ProfileAfterPixels profile;
  std::optional<HeaderKind> kind = StackableKindOf(headers.infoHeader);
  if (!kind || !HoldsProfile(*kind)) return profile;
  DWORD type = TailField(tail, csTypeInTail);
  if (type != profileEmbedded && type != profileLinked) return profile;
  uint64_t start = uint64_t{sizeof(BITMAPFILEHEADER)} + TailField(tail, profileDataInTail);
  uint64_t pixelsEnd = uint64_t{headers.fileHeader.bfOffBits} + pixelBytes;
  if (start < pixelsEnd || start - pixelsEnd > UINT32_MAX) return profile;
  profile.gap = static_cast<DWORD>(start - pixelsEnd);
  profile.size = TailField(tail, profileSizeInTail);
  return profile;
}

bool PlanStrip(const FrameHeaders& headers, const char* name, int frameCount, StripPlan& plan) {
  const BITMAPINFOHEADER& info = headers.infoHeader;
  const BITMAPFILEHEADER& fileHeader = headers.fileHeader;
  if (fileHeader.bfOffBits > fileHeader.bfSize) return WarnOfFile("Invalid file header", name);
  uint64_t stride = RowStride(uint64_t(info.biWidth), info.biBitCount);
  uint64_t rows = info.biHeight < 0 ? -int64_t{info.biHeight} : info.biHeight;
  uint64_t pixelBytes = stride * rows;
  uint64_t stripHeight = rows * static_cast<uint64_t>(frameCount);
  uint64_t stripSize = fileHeader.bfOffBits + pixelBytes * static_cast<uint64_t>(frameCount);
  if (pixelBytes > fileHeader.bfSize - fileHeader.bfOffBits || stripHeight > INT32_MAX ||
      stripSize > UINT32_MAX) {
    return WarnOfFile("Invalid image size", name);
  }
  uint64_t fileSize = (uint64_t{headers.opened.sizeHigh} << 32) | headers.opened.sizeLow;
  // The one buffer is as large as a frame claims to be; no file that small can justify it.
  if (pixelBytes > fileSize) return WarnOfFile("Error reading file", name);
  plan.pixelBytes = static_cast<DWORD>(pixelBytes);
  plan.stripHeight = static_cast<LONG>(stripHeight) * (info.biHeight < 0 ? -1 : 1);
  plan.stripSize = static_cast<DWORD>(stripSize);
  plan.topDown = info.biHeight < 0;
  return true;
}

// The profile after the first frame's pixels must be in the file, and the strip must count it.
bool PlanProfile(const FrameHeaders& headers, const char* name, StripPlan& plan) {
  plan.profile = LocateProfile(headers, plan.pixelBytes);
  if (plan.profile.size == 0) return true;
  uint64_t fileSize = (uint64_t{headers.opened.sizeHigh} << 32) | headers.opened.sizeLow;
  uint64_t end = uint64_t{headers.fileHeader.bfOffBits} + plan.pixelBytes + plan.profile.gap +
                 plan.profile.size;
  if (end > fileSize) return WarnOfFile("Error reading file", name);
  if (uint64_t{plan.stripSize} + plan.profile.size > UINT32_MAX) {
    return WarnOfFile("Invalid image size", name);
  }
  plan.stripSize += plan.profile.size;
  return true;
}

// The first frame's headers, colour table and all, made to describe frameCount frames in place:
// a copy would be one more allocation that may fail.
bool WriteStripHeader(HANDLE output, FrameHeaders& headers, const StripPlan& plan) {
  headers.fileHeader.bfSize = plan.stripSize;
  headers.infoHeader.biHeight = plan.stripHeight;
  headers.infoHeader.biSizeImage = 0;
  std::vector<BYTE>& tail = headers.headerTail;
  if (plan.profile.size != 0) {
    DWORD pixelsEnd = plan.stripSize - plan.profile.size;
    SetTailField(tail, profileDataInTail, pixelsEnd - sizeof(BITMAPFILEHEADER));
  }
  return WriteFull(output, &headers.fileHeader, sizeof headers.fileHeader) &&
         WriteFull(output, &headers.infoHeader, sizeof headers.infoHeader) &&
         (tail.empty() || WriteFull(output, tail.data(), static_cast<DWORD>(tail.size())));
}

// Shared with other readers, so that runs over the same frames never exclude each other; a
// frame that a writer holds open is refused, and no writer can open it while it is read.
HANDLE OpenFrame(const char* name) {
  if (!FitsFrameName(name)) return INVALID_HANDLE_VALUE;
  return CreateFileA(name, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
}

HANDLE CreateOutput(const char* name, const FrameSequence& sequence, int frameCount,
                    ReplacedOutput& replaced) {
  if (!FitsFrameName(name) || OutputIsAFrame(sequence, frameCount, name)) {
    return INVALID_HANDLE_VALUE;
  }
  return replaced.Create(name);
}

// The headers' bytes up to the pixels, and the layout they give. Memory too short to hold them
// fails the read, as a file too short does.
bool ReadHeaderTail(HANDLE file, FrameHeaders& headers, PixelLayout& layout) {
  try {
    std::vector<BYTE>& tail = headers.headerTail;
    tail.resize(headers.fileHeader.bfOffBits - headersSize);
    if (!tail.empty() && !ReadFull(file, tail.data(), static_cast<DWORD>(tail.size()))) {
      return false;
    }
    layout = LayoutOf(headers);
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

// Opens a frame file into file and reads its headers; afterwards the file stands at the
// frame's pixels. Reports a failure itself and returns false; file then still holds what it
// opened.
bool ReadFrameHeaders(FileHandle& file, const char* name, FrameHeaders& headers,
                      StripReference& reference) {
  HANDLE opened = OpenFrame(name);
  if (opened == INVALID_HANDLE_VALUE) return WarnOfFile("Can't open input file", name);
  file.Reset(opened);
  if (!ReadFileState(opened, headers.opened)) return WarnOfFile("Can't open input file", name);
  // Both headers in one read: a frame's system calls are a good part of its cost.
  BYTE both[headersSize];
  DWORD done = 0;
  if (!ReadFile(opened, both, headersSize, &done, nullptr)) done = 0;
  if (done < sizeof headers.fileHeader) return WarnOfFile("Error reading file header", name);
  std::memcpy(&headers.fileHeader, both, sizeof headers.fileHeader);
  if (headers.fileHeader.bfType != bitmapSignature) return WarnOfFile("Invalid file header", name);
  if (done < headersSize) return WarnOfFile("Error reading info header", name);
  std::memcpy(&headers.infoHeader, both + sizeof headers.fileHeader, sizeof headers.infoHeader);
  if (!IsStackableKind(headers)) return WarnOfFile("Invalid file header", name);
  bool isFirst = reference.width == 0 && reference.height == 0;
  if (!FitsReference(headers.infoHeader, reference)) return WarnOfFile("Invalid image size", name);
  PixelLayout layout;
  if (!ReadHeaderTail(opened, headers, layout)) {
    return WarnOfFile("Error reading info header", name);
  }
  if (isFirst) {
    reference.layout = std::move(layout);
  } else if (!IsSameLayout(layout, reference.layout)) {
    return WarnOfFile("Invalid image size", name);  // same size, other pixels: it would be garbage
  }
  return true;
}

// The profile behind the pixels just read, where the plan found it in the first frame.
bool ReadProfile(HANDLE file, const FrameHeaders& headers, DWORD pixelBytes,
                 ProfileCopy& profile) {
  if (!(LocateProfile(headers, pixelBytes) == profile.place)) return false;
  BYTE skipped[4096];
  for (DWORD left = profile.place.gap; left > 0;) {
    DWORD count = left < sizeof skipped ? left : static_cast<DWORD>(sizeof skipped);
    if (!ReadFull(file, skipped, count)) return false;
    left -= count;
  }
  profile.bytes.reset(new (std::nothrow) BYTE[profile.place.size]);
  return profile.bytes && ReadFull(file, profile.bytes.get(), profile.place.size);
}

// The frame's pixels into pixels, and the first frame's profile into profile (null for the
// others), read from a file that did not change while it was read.
bool ReadFramePixels(HANDLE file, const FrameHeaders& headers, const char* name, BYTE* pixels,
                     DWORD count, ProfileCopy* profile) {
  FileState after;
  if (!ReadFull(file, pixels, count) ||
      (profile != nullptr && !ReadProfile(file, headers, count, *profile)) ||
      !ReadFileState(file, after) || !IsUnchanged(headers.opened, after)) {
    return WarnOfFile("Error reading file", name);
  }
  return true;
}

// Every frame's rows in the strip's order, then the first frame's profile if it moves behind them.
bool StackFrames(const FrameSequence& sequence, int frameCount, const StripPlan& plan,
                 HANDLE output, const char* outputName, FileHandle& frame, FrameHeaders& headers,
                 StripReference& reference, BYTE* pixels) {
  char name[frameNameBuffer];
  ProfileCopy profile;
  profile.place = plan.profile;
  for (int pass = 0; pass < frameCount; ++pass) {
    // Bottom-up strips store the last frame's rows first, so that the first stands on top.
    int offset = plan.topDown ? pass : frameCount - 1 - pass;
    BuildFrameName(sequence, offset, name);
    ShowFrameProgress(pass, frameCount, name);
    if (!ReadFrameHeaders(frame, name, headers, reference)) return false;
    ProfileCopy* frameProfile = offset == 0 && profile.place.size != 0 ? &profile : nullptr;
    if (!ReadFramePixels(frame.Get(), headers, name, pixels, plan.pixelBytes, frameProfile)) {
      return false;
    }
    if (!WriteFull(output, pixels, plan.pixelBytes)) {
      return WarnOfFile("Error writing file", outputName);
    }
    frame.Close();
  }
  if (profile.bytes && !WriteFull(output, profile.bytes.get(), profile.place.size)) {
    return WarnOfFile("Error writing file", outputName);
  }
  return true;
}

int JoinStripOrThrow(const char* firstName, const char* outputName, int frameCount) {
  FrameSequence sequence = ParseFrameSequence(firstName);
  ReplacedOutput replaced;  // holds the output's file until it is moved or deleted
  FileHandle frame;
  HANDLE output = CreateOutput(outputName, sequence, frameCount, replaced);
  if (output == INVALID_HANDLE_VALUE) return WarnOfFile("Can't create output file", outputName);
  replaced.Hide();

  FrameHeaders headers;
  StripReference reference;
  StripPlan plan;
  if (!ReadFrameHeaders(frame, firstName, headers, reference)) return 0;
  if (!PlanStrip(headers, firstName, frameCount, plan)) return 0;
  if (!PlanProfile(headers, firstName, plan)) return 0;
  if (!WriteStripHeader(output, headers, plan)) {
    return WarnOfFile("Error writing header", outputName);
  }
  std::unique_ptr<BYTE[]> pixels(new (std::nothrow) BYTE[plan.pixelBytes]);
  if (!pixels) return WarnOfFile("Error reading file", firstName);
  frame.Close();

  if (!StackFrames(sequence, frameCount, plan, output, outputName, frame, headers, reference,
                   pixels.get())) {
    return 0;
  }
  pixels.reset();
  if (!replaced.Flush()) return WarnOfFile("Error writing file", outputName);
  if (!replaced.Replace()) return WarnOfFile("Can't create output file", outputName);
  ShowMessage("Done.", MB_OK);
  return 1;
}

}  // namespace

// Memory that runs out where no step expected it is the output's failure: the temporary file is
// deleted on the way out, and nothing is thrown past the engine.
int JoinStrip(const char* firstName, const char* outputName, int frameCount) {
  try {
    return JoinStripOrThrow(firstName, outputName, frameCount);
  } catch (const std::bad_alloc&) {
    return WarnOfFile("Error writing file", outputName);
  }
}
