#include "support/test_support.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <stdlib.h>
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

std::string FilterBytes(LPCSTR list) {
  if (list == nullptr) return "";
  const char* end = list;
  while (*end != '\0') end += std::strlen(end) + 1;
  return std::string(list, end + 1);
}

std::string BufferText(const OPENFILENAMEA& record) {
  if (record.lpstrFile == nullptr) return "";
  const char* start = record.lpstrFile;
  const void* end = std::memchr(start, '\0', record.nMaxFile);
  return std::string(start,
                     end != nullptr ? static_cast<const char*>(end) : start + record.nMaxFile);
}

std::string TextOf(LPCSTR text) { return text != nullptr ? text : ""; }

}  // namespace

ChooserCall::ChooserCall(DWORD maxFile, const std::string& initial)
    : memory(maxFile + 16, 'g') {
  std::fill(memory.begin(), memory.begin() + maxFile, 'x');
  if (initial.size() < maxFile) std::memcpy(memory.data(), initial.c_str(), initial.size() + 1);
  record.lStructSize = 76;
  record.lpstrFilter = bitmapFilter;
  record.nFilterIndex = 1;
  record.lpstrFile = memory.data();
  record.nMaxFile = maxFile;
  record.lpstrTitle = "Select first image file";
  record.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
  record.lpstrDefExt = "bmp";
}

ChooserRecorder::ChooserRecorder(std::vector<std::optional<std::string>> answers)
    : answers(std::move(answers)) {
  winport::SetChooserHandler([this](const OPENFILENAMEA& record, bool save, std::string& chosen) {
    choosers.push_back({save, record, FilterBytes(record.lpstrFilter), BufferText(record),
                        TextOf(record.lpstrTitle), TextOf(record.lpstrDefExt)});
    size_t turn = choosers.size() - 1;
    if (turn >= this->answers.size() || !this->answers[turn]) return false;
    chosen = *this->answers[turn];
    return true;
  });
}

ChooserRecorder::~ChooserRecorder() { winport::SetChooserHandler(nullptr); }

std::vector<RecordedBox> RunWithArguments(const char* program,
                                          const std::vector<std::string>& arguments,
                                          void (*run)()) {
  std::vector<std::string> all = {program};
  all.insert(all.end(), arguments.begin(), arguments.end());
  std::vector<char*> vector;
  for (std::string& argument : all) vector.push_back(argument.data());
  vector.push_back(nullptr);
  __argc = static_cast<int>(all.size());
  __argv = vector.data();
  BoxRecorder recorder;
  run();
  __argv = nullptr;  // the vector ends here
  __argc = 0;
  return recorder.boxes;
}

namespace {

bool MasksInsideHeader(const BmpShape& shape) { return shape.infoSize >= 52; }

}  // namespace

DWORD StrideOf(LONG width, WORD bitCount) {
  return static_cast<DWORD>((uint64_t(width) * bitCount + 31) / 32 * 4);
}

DWORD PixelOffset(const BmpShape& shape) {
  DWORD masks = MasksInsideHeader(shape) ? 0 : static_cast<DWORD>(shape.masks.size() * 4);
  return 14 + shape.infoSize + masks + static_cast<DWORD>(shape.palette.size() * 4) + shape.gap;
}

Bytes MakeBmp(const BmpShape& shape) {
  DWORD rows = shape.height < 0 ? -shape.height : shape.height;
  DWORD pixelBytes = StrideOf(shape.width, shape.bitCount) * rows;
  DWORD offBits = PixelOffset(shape);
  Bytes bytes;
  Put16(bytes, 0x4D42);
  Put32(bytes, offBits + pixelBytes + shape.trailing + shape.bfSizeDelta);
  Put32(bytes, 0);
  Put32(bytes, offBits);
  Put32(bytes, shape.infoSize);
  Put32(bytes, static_cast<uint32_t>(shape.width));
  Put32(bytes, static_cast<uint32_t>(shape.height));
  Put16(bytes, 1);
  Put16(bytes, shape.bitCount);
  Put32(bytes, shape.compression);
  Put32(bytes, pixelBytes);
  Put32(bytes, 2835);
  Put32(bytes, 2835);
  Put32(bytes, static_cast<uint32_t>(shape.palette.size()));
  Put32(bytes, 0);
  size_t headerEnd = 14 + shape.infoSize;
  if (MasksInsideHeader(shape)) {
    for (uint32_t mask : shape.masks) Put32(bytes, mask);
    while (bytes.size() < headerEnd) bytes.push_back(0x5A);  // colour space fields
  } else {
    for (uint32_t mask : shape.masks) Put32(bytes, mask);
  }
  for (uint32_t colour : shape.palette) Put32(bytes, colour);
  bytes.resize(bytes.size() + shape.gap, 0xEE);
  for (DWORD at = 0; at < pixelBytes + shape.trailing; ++at) {
    bytes.push_back(static_cast<uint8_t>(shape.seed + at));
  }
  return bytes;
}
