#include "test_support.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <unistd.h>

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "joiners.XXXXXX").string();
  path = mkdtemp(pattern.data()) != nullptr ? pattern : "";
}

TempDir::~TempDir() {
  std::error_code ignored;
  if (!path.empty()) std::filesystem::remove_all(path, ignored);
}

void WriteBytes(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

Bytes ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool Exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

std::ostream& operator<<(std::ostream& out, const RecordedBox& box) {
  return out << "{owner " << box.owner << ", \"" << box.caption << "\", \"" << box.text
             << "\", style " << box.style << "}";
}

BoxRecorder::BoxRecorder() {
  winport::SetMessageBoxHandler([this](HWND owner, const char* text, const char* caption,
                                       UINT style) {
    boxes.push_back({owner, caption, text, style});
    if (whileShown) whileShown(boxes.back());
    return IDOK;
  });
}

BoxRecorder::~BoxRecorder() { winport::SetMessageBoxHandler(nullptr); }

namespace {

void Put16(Bytes& bytes, uint32_t value) {
  bytes.push_back(static_cast<uint8_t>(value));
  bytes.push_back(static_cast<uint8_t>(value >> 8));
}

void Put32(Bytes& bytes, uint32_t value) {
  Put16(bytes, value & 0xFFFF);
  Put16(bytes, value >> 16);
}

bool MasksInsideHeader(const BmpSpec& spec) { return spec.infoSize >= 52; }

}  // namespace

DWORD StrideOf(LONG width, WORD bitCount) {
  return static_cast<DWORD>((uint64_t(width) * bitCount + 31) / 32 * 4);
}

DWORD PixelOffset(const BmpSpec& spec) {
  DWORD masks = MasksInsideHeader(spec) ? 0 : static_cast<DWORD>(spec.masks.size() * 4);
  return 14 + spec.infoSize + masks + static_cast<DWORD>(spec.palette.size() * 4) + spec.gap;
}

Bytes MakeBmp(const BmpSpec& spec) {
  DWORD rows = spec.height < 0 ? -spec.height : spec.height;
  DWORD pixelBytes = StrideOf(spec.width, spec.bitCount) * rows;
  DWORD offBits = PixelOffset(spec);
  Bytes bytes;
  Put16(bytes, 0x4D42);
  Put32(bytes, offBits + pixelBytes + spec.trailing + spec.bfSizeDelta);
  Put32(bytes, 0);
  Put32(bytes, offBits);
  Put32(bytes, spec.infoSize);
  Put32(bytes, static_cast<uint32_t>(spec.width));
  Put32(bytes, static_cast<uint32_t>(spec.height));
  Put16(bytes, 1);
  Put16(bytes, spec.bitCount);
  Put32(bytes, spec.compression);
  Put32(bytes, pixelBytes);
  Put32(bytes, 2835);
  Put32(bytes, 2835);
  Put32(bytes, static_cast<uint32_t>(spec.palette.size()));
  Put32(bytes, 0);
  size_t headerEnd = 14 + spec.infoSize;
  if (MasksInsideHeader(spec)) {
    for (uint32_t mask : spec.masks) Put32(bytes, mask);
    while (bytes.size() < headerEnd) bytes.push_back(0x5A);  // colour space fields
  } else {
    for (uint32_t mask : spec.masks) Put32(bytes, mask);
  }
  for (uint32_t colour : spec.palette) Put32(bytes, colour);
  bytes.resize(bytes.size() + spec.gap, 0xEE);
  for (DWORD at = 0; at < pixelBytes + spec.trailing; ++at) {
    bytes.push_back(static_cast<uint8_t>(spec.seed + at));
  }
  return bytes;
}
