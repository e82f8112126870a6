// Stackle's engine over arbitrary frame files. Stackle reads frames through its own header
// checks, not the BMP decoder, so those checks are fuzzed here: the bytes become both frames of
// a two-frame strip (the first frame's checks, then a later frame compared with it) in a
// private folder, and JoinStrip runs on them. Besides never crashing, a run must keep the
// engine's rules: exactly one message box, "Done." with a result of 1 or a warning with 0, and
// a finished strip as long as its own header says.
#include "common/process_globals.h"
#include "stackle/strip_engine.h"

#include <windows.h>
#include <winport/test_seam.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

struct Box {
  std::string text;
  UINT style;
};

// The frames' folder, on tmpfs where there is one: every input is written twice and read back
// at once, and on a disk that would be the cost of the run. Each process has its own, removed
// when the process ends.
class Harness {
 public:
  Harness() {
    std::error_code ignored;
    std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ignored)
                                     ? std::filesystem::path("/dev/shm")
                                     : std::filesystem::temp_directory_path();
    std::string pattern = (base / "strip_engine_fuzz.XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
      std::perror("strip_engine_fuzz: no folder for the frames");
      std::exit(1);  // every input would fail to open: a run that tests nothing
    }
    folder = pattern;
    winport::SetMessageBoxHandler([this](HWND, const char* text, const char*, UINT style) {
      boxes.push_back({text, style});
      return IDOK;
    });
  }
  ~Harness() {
    winport::SetMessageBoxHandler(nullptr);
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }
  std::string Path(const char* name) const { return folder + "/" + name; }
  std::vector<Box> boxes;

 private:
  std::string folder;
};

void WriteFrame(const std::string& path, const uint8_t* data, size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// A broken rule is a finding: abort, so that libFuzzer keeps the input.
void Require(bool rule, const char* what) {
  if (rule) return;
  std::fprintf(stderr, "strip_engine_fuzz: %s\n", what);
  std::abort();
}

uint32_t Get32(const std::vector<char>& bytes, size_t at) {
  uint32_t value = 0;
  std::memcpy(&value, bytes.data() + at, sizeof value);  // little-endian, as on every host
  return value;
}

void CheckStrip(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<char> strip((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Require(strip.size() >= 54, "a finished strip has no headers");
  Require(Get32(strip, 2) == strip.size(), "a finished strip's bfSize is not its length");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  programName = "Stackle";  // as its WinMain does
  static Harness harness;
  std::string first = harness.Path("f0.bmp"), output = harness.Path("out.bmp");
  WriteFrame(first, data, size);
  WriteFrame(harness.Path("f1.bmp"), data, size);
  harness.boxes.clear();
  int result = JoinStrip(first.c_str(), output.c_str(), 2);
  Require(harness.boxes.size() == 1, "a run did not show exactly one message box");
  const Box& box = harness.boxes.front();
  if (result == 1) {
    Require(box.text == "Done." && box.style == MB_OK, "a finished strip was not reported as done");
    CheckStrip(output);
  } else {
    Require(result == 0 && (box.style & MB_ICONWARNING) != 0, "a failure was not a warning");
  }
  return 0;
}
