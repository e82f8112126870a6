#include "support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

TempDir::TempDir() {
  std::error_code ignored;
  std::filesystem::create_directories(TEST_TEMP_DIR, ignored);
  std::string pattern = std::string(TEST_TEMP_DIR) + "/joiners.XXXXXX";
  path = mkdtemp(pattern.data()) != nullptr ? pattern : "";
}

TempDir::~TempDir() {
  std::error_code ignored;
  if (!path.empty()) std::filesystem::remove_all(path, ignored);
}

std::string MakeDeviceNode(const TempDir& dir, const std::string& name, unsigned major,
                           unsigned minor) {
  const std::string node = dir.Path(name);
  return mknod(node.c_str(), S_IFCHR | 0666, makedev(major, minor)) == 0 ? node : "";
}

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
  record.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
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

std::string LayOutputsToReplace(const TempDir& dir, const std::string& output,
                                const std::string& extension) {
  std::filesystem::create_directory(dir.Path("elsewhere"));
  const std::string target = dir.Path("elsewhere/kept" + extension);
  WriteBytes(target, Bytes(500, 'o'));
  EXPECT_EQ(chmod(target.c_str(), 0604), 0);
  EXPECT_EQ(symlink(target.c_str(), dir.Path("link" + extension).c_str()), 0);
  WriteBytes(output, Bytes(300, 'o'));
  EXPECT_EQ(chmod(output.c_str(), 0640), 0);
  return target;
}

int WithFileSizeLimit(uint64_t room, const std::function<int()>& run) {
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  rlimit limited = saved;
  limited.rlim_cur = static_cast<rlim_t>(room);
  auto previous = signal(SIGXFSZ, SIG_IGN);
  if (limited.rlim_cur != RLIM_INFINITY) {
    EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
  }
  int result = run();
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, previous);
  return result;
}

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

std::string FolderPastAFrameName(const TempDir& dir) {
  std::string deep = dir.Root();
  for (int level = 0; level < 4; ++level) {
    deep += "/" + std::string(200, 'd');
    mkdir(deep.c_str(), 0700);
  }
  return deep;
}

std::string TestNameOf(const std::string& text) {
  if (text.empty()) return "empty";
  std::string name = text;
  for (char& c : name) {
    if (!isalnum(static_cast<unsigned char>(c))) c = '_';  // test names allow nothing else
  }
  return name;
}
