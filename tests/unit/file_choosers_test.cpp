// GetOpenFileNameA and GetSaveFileNameA through the chooser seam: the record as the chooser
// receives it, and the answer as the record gets it back.
#include "support/test_support.h"

#include "winport/comdlg/chooser_record.h"

#include <windows.h>
#include <commdlg.h>
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

// All of a literal's bytes, the NUL at its end included.
template <size_t size>
std::string Bytes(const char (&text)[size]) {
  return std::string(text, size);
}

bool SameRecord(const OPENFILENAMEA& a, const OPENFILENAMEA& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST(FileChooserSeam, TheChooserSeesTheRecordAsTheProgramFilledIt) {
  ChooserRecorder recorder;
  ChooserCall call;
  call.record.hwndOwner = reinterpret_cast<HWND>(0x1234);
  call.Open();
  call.record.lpstrFilter = videoFilter;
  call.record.lpstrTitle = "Output file";
  call.record.Flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;
  call.record.lpstrDefExt = "avi";
  call.Save();

  ASSERT_EQ(recorder.choosers.size(), 2u);
  const RecordedChooser& open = recorder.choosers[0];
  EXPECT_FALSE(open.save);
  EXPECT_EQ(open.record.lStructSize, 76u);
  EXPECT_EQ(open.record.hwndOwner, reinterpret_cast<HWND>(0x1234));
  EXPECT_EQ(open.filter, Bytes(bitmapFilter));
  EXPECT_EQ(open.record.nFilterIndex, 1u);
  EXPECT_EQ(open.file, "shot07.bmp");
  EXPECT_EQ(open.record.lpstrFile, call.memory.data());
  EXPECT_EQ(open.record.nMaxFile, 768u);
  EXPECT_EQ(open.title, "Select first image file");
  EXPECT_EQ(open.record.Flags, 0x180Cu);
  EXPECT_EQ(open.defaultExtension, "bmp");
  EXPECT_EQ(open.record.hInstance, nullptr);
  EXPECT_EQ(open.record.lpstrCustomFilter, nullptr);
  EXPECT_EQ(open.record.lpstrFileTitle, nullptr);
  EXPECT_EQ(open.record.lpstrInitialDir, nullptr);
  EXPECT_EQ(open.record.lpfnHook, nullptr);
  EXPECT_EQ(open.record.lpTemplateName, nullptr);

  const RecordedChooser& save = recorder.choosers[1];
  EXPECT_TRUE(save.save);
  EXPECT_EQ(save.filter, Bytes(videoFilter));
  EXPECT_EQ(save.title, "Output file");
  EXPECT_EQ(save.record.Flags, 6u);
  EXPECT_EQ(save.defaultExtension, "avi");
}

TEST(FileChooserSeam, CancellingLeavesBufferAndRecordAsTheyWere) {
  for (bool save : {false, true}) {
    ChooserRecorder recorder({std::nullopt});
    ChooserCall call;
    std::vector<char> memoryBefore = call.memory;
    OPENFILENAMEA recordBefore = call.record;
    EXPECT_FALSE(save ? call.Save() : call.Open());
    EXPECT_EQ(recorder.choosers.size(), 1u);
    EXPECT_EQ(call.memory, memoryBefore);
    EXPECT_TRUE(SameRecord(call.record, recordBefore));
    EXPECT_EQ(CommDlgExtendedError(), 0u) << "a cancelled chooser is no failure";
  }
}

struct AnswerCase {
  const char* defaultExtension;
  std::string answer;    // below the test's folder
  std::string expected;  // below the test's folder
  WORD fileAt;           // nFileOffset, from the start of the name below the folder
  WORD extensionAt;      // nFileExtension likewise; 0 stays 0
};

TEST(FileChooserSeam, TheChosenNameComesBackWithTheDefaultExtensionOnlyWhenItHasNone) {
  TempDir folder;
  WriteBytes(folder.Path("README"), {});  // picked from the list: returned as the file it is
  const AnswerCase cases[] = {
      {"bmp", "shot", "shot.bmp", 0, 5},
      {"bmp", "shot.", "shot.", 0, 0},       // a final dot asks for no extension
      {"bmp", "shot.dib", "shot.dib", 0, 5},
      {"avi", "v1.2/movie", "v1.2/movie.avi", 5, 11},  // a folder's dot is no extension
      {nullptr, "shot", "shot", 0, 4},       // no extension: nFileExtension at the terminator
      {"bmp", "README", "README", 0, 6},
  };
  for (const AnswerCase& test : cases) {
    SCOPED_TRACE(test.answer);
    std::string root = folder.Root() + "/";
    ChooserRecorder recorder({root + test.answer});
    ChooserCall call;
    call.record.lpstrDefExt = test.defaultExtension;
    ASSERT_TRUE(call.Save());
    EXPECT_EQ(call.Name(), root + test.expected);
    EXPECT_EQ(call.record.nFileOffset, root.size() + test.fileAt);
    size_t extensionAt = test.extensionAt == 0 ? 0 : root.size() + test.extensionAt;
    EXPECT_EQ(call.record.nFileExtension, extensionAt);
    EXPECT_EQ(CommDlgExtendedError(), 0u);
  }
}

struct TooLongCase {
  DWORD maxFile;
  std::string answer;
  const char* defaultExtension;
  std::string chosen;  // the answer as it must come back
};

TEST(FileChooserSeam, ANameThatDoesNotFitIsRefusedWithoutWritingPastTheBuffer) {
  const TooLongCase cases[] = {
      {8, "/abc.de", "bmp", "/abc.de"},    // 7 characters and the terminator
      {8, "/abc.bmp", "bmp", "/abc.bmp"},  // 8 and the terminator
      {8, "/abc", "bmp", "/abc.bmp"},      // fits until the extension is appended
      {2, "/ab", nullptr, "/ab"},          // just room for the size needed
      {1, "/a", nullptr, "/a"},            // no room for it: nothing written at all
      {0, "/a", nullptr, "/a"},
  };
  for (const TooLongCase& test : cases) {
    SCOPED_TRACE(test.answer + " in " + std::to_string(test.maxFile));
    ChooserRecorder recorder({test.answer});
    ChooserCall call(test.maxFile, "");
    call.record.lpstrDefExt = test.defaultExtension;
    std::vector<char> expected = call.memory;
    bool fits = test.chosen.size() < test.maxFile;
    if (fits) {
      std::memcpy(expected.data(), test.chosen.c_str(), test.chosen.size() + 1);
    } else if (test.maxFile >= 2) {
      expected[0] = static_cast<char>(test.chosen.size() + 1);  // a little-endian WORD
      expected[1] = 0;
    }
    EXPECT_EQ(call.Open(), fits ? TRUE : FALSE);
    EXPECT_EQ(call.memory, expected);
    EXPECT_EQ(CommDlgExtendedError(), fits ? 0u : DWORD(FNERR_BUFFERTOOSMALL));
  }
}

TEST(FileChooserSeam, AFileTitleBufferGetsTheNameWithoutItsFolderOrTheCallFails) {
  for (DWORD titleSize : {9u, 8u}) {  // "shot.bmp" and its terminator need 9
    ChooserRecorder recorder({"/frames/shot"});
    ChooserCall call;
    std::string title(12, 't');
    call.record.lpstrFileTitle = title.data();
    call.record.nMaxFileTitle = titleSize;
    std::vector<char> memoryBefore = call.memory;
    if (titleSize == 9) {
      EXPECT_TRUE(call.Save());
      EXPECT_EQ(call.Name(), "/frames/shot.bmp");
      EXPECT_EQ(title, std::string("shot.bmp\0ttt", 12));
    } else {
      EXPECT_FALSE(call.Save());
      EXPECT_EQ(call.memory, memoryBefore) << "no full name without its title";
      EXPECT_EQ(title, std::string(12, 't'));
      EXPECT_EQ(CommDlgExtendedError(), DWORD(FNERR_BUFFERTOOSMALL));
    }
  }
}

TEST(FileChooserSeam, OnlyTheRecordsOwnSizesAreAccepted) {
  // The full record, its first form as compiled here, and that form as 32-bit programs write it.
  for (DWORD size : {DWORD(sizeof(OPENFILENAMEA)), DWORD(OPENFILENAME_SIZE_VERSION_400A), 76u}) {
    ChooserRecorder recorder({"/frames/shot07.bmp"});
    ChooserCall call;
    call.record.lStructSize = size;
    EXPECT_TRUE(call.Open()) << size;
    EXPECT_EQ(recorder.choosers.size(), 1u) << size;
  }
  // The other pointer size's full record: 32-bit Windows's 88 bytes here on x86-64, x86-64's
  // 152 on a 32-bit build (where 88 is the record's own).
  const DWORD otherFullSize = sizeof(void*) == 8 ? 88u : 152u;
  for (DWORD size : {0u, 75u, 77u, otherFullSize, DWORD(sizeof(OPENFILENAMEA) - 1),
                     DWORD(sizeof(OPENFILENAMEA) + 1), 0xFFFFFFFFu}) {
    ChooserRecorder recorder({"/frames/shot07.bmp"});
    ChooserCall call;
    call.record.lStructSize = size;
    std::vector<char> memoryBefore = call.memory;
    EXPECT_FALSE(call.Save()) << size;
    EXPECT_TRUE(recorder.choosers.empty()) << "no chooser for size " << size;
    EXPECT_EQ(call.memory, memoryBefore);
    EXPECT_EQ(CommDlgExtendedError(), DWORD(CDERR_STRUCTSIZE)) << size;
  }
  EXPECT_FALSE(GetOpenFileNameA(nullptr));
  EXPECT_EQ(CommDlgExtendedError(), DWORD(CDERR_INITIALIZATION));
}

struct FilterCase {
  std::string list;  // bytes, the list's final NUL included
  winport::FilterList expected;
};

TEST(FileChooserRequest, FiltersAreReadAsPairsOfLabelAndPatterns) {
  const FilterCase cases[] = {
      {Bytes(bitmapFilter),
       {{"Bitmap files (*.bmp,*.dib)", "*.bmp;*.dib"}, {"All files (*.*)", "*.*"}}},
      {Bytes(videoFilter),
       {{"Video files (*.avi)", "*.avi"}, {"All files (*.*)", "*.*"}}},
      {std::string(1, '\0'), {}},
      {Bytes("Label only\0"), {}},  // a label without its patterns ends the list
      {Bytes("A\0*.a\0Dangling\0"), {{"A", "*.a"}}},
  };
  for (const FilterCase& test : cases) {
    EXPECT_EQ(winport::ReadFilters(test.list.c_str()), test.expected) << test.list;
  }
  EXPECT_TRUE(winport::ReadFilters(nullptr).empty());
}

TEST(FileChooserRequest, FilterIndexOutOfTheListSelectsTheFirst) {
  const std::pair<DWORD, int> cases[] = {{0, 1}, {1, 1}, {2, 2}, {3, 1}, {0xFFFFFFFF, 1}};
  for (auto [index, expected] : cases) {
    ChooserCall call;
    call.record.nFilterIndex = index;
    EXPECT_EQ(winport::ReadChooserRequest(call.record, false).filterIndex, expected) << index;
  }
}

TEST(FileChooserRequest, TitleDefaultsToThePlatformsOwn) {
  ChooserCall call;
  EXPECT_EQ(winport::ReadChooserRequest(call.record, false).title, "Select first image file");
  call.record.lpstrTitle = nullptr;
  EXPECT_EQ(winport::ReadChooserRequest(call.record, false).title, "Open");
  EXPECT_EQ(winport::ReadChooserRequest(call.record, true).title, "Save As");
}

struct InitialNameCase {
  std::string buffer;      // bytes of the buffer, which is exactly this long
  const char* initialDir;
  std::string expected;
};

TEST(FileChooserRequest, TheInitialNameIsTheBuffersTextReadNoFurtherThanTheBuffer) {
  const InitialNameCase cases[] = {
      {Bytes("shot07.bmp\0xx"), nullptr, "shot07.bmp"},
      {Bytes("/frames/sh\0"), nullptr, "/frames/sh"},  // partial: shown as it stands
      {"abcde", nullptr, "abcde"},                         // no terminator within nMaxFile
      {Bytes("shot07.bmp\0"), "/frames", "/frames/shot07.bmp"},
      {Bytes("shot07.bmp\0"), "/frames/", "/frames/shot07.bmp"},
      {Bytes("/other/shot07.bmp\0"), "/frames", "/other/shot07.bmp"},
      {Bytes("\0"), "/frames", "/frames/"},
  };
  for (const InitialNameCase& test : cases) {
    SCOPED_TRACE("expected \"" + test.expected + '"');
    std::vector<char> buffer(test.buffer.begin(), test.buffer.end());
    buffer.push_back('z');  // past the end: never read
    ChooserCall call;
    call.record.lpstrFile = buffer.data();
    call.record.nMaxFile = static_cast<DWORD>(test.buffer.size());
    call.record.lpstrInitialDir = test.initialDir;
    EXPECT_EQ(winport::ReadChooserRequest(call.record, false).initialName, test.expected);
  }
}

TEST(FileChooserRequest, TheRestOfTheRequestIsTheRecordsOwn) {
  ChooserCall call;
  call.record.hwndOwner = reinterpret_cast<HWND>(0x1234);
  winport::ChooserRequest request = winport::ReadChooserRequest(call.record, true);
  EXPECT_TRUE(request.save);
  EXPECT_EQ(request.owner, reinterpret_cast<HWND>(0x1234));
  EXPECT_EQ(request.defaultExtension, "bmp");
  EXPECT_EQ(request.flags, 0x180Cu);
  call.record.lpstrDefExt = nullptr;
  EXPECT_EQ(winport::ReadChooserRequest(call.record, true).defaultExtension, "");
}

// Worked out by hand for both pointer sizes the Linux build runs on: i386 and armhf (4 bytes)
// and x86-64 (8 bytes, aligned). The 32-bit column is also the layout of 32-bit Windows, whose
// OPENFILENAME_SIZE_VERSION_400A is 76 and whose full record is 88 bytes.
constexpr size_t On32Or64(size_t on32, size_t on64) { return sizeof(void*) == 4 ? on32 : on64; }
static_assert(sizeof(void*) == 4 || sizeof(void*) == 8, "a pointer size worked out below");
static_assert(offsetof(OPENFILENAMEA, hwndOwner) == On32Or64(4, 8), "hwndOwner");
static_assert(offsetof(OPENFILENAMEA, nMaxCustFilter) == On32Or64(20, 40), "nMaxCustFilter");
static_assert(offsetof(OPENFILENAMEA, nFilterIndex) == On32Or64(24, 44), "nFilterIndex");
static_assert(offsetof(OPENFILENAMEA, lpstrFile) == On32Or64(28, 48), "lpstrFile");
static_assert(offsetof(OPENFILENAMEA, nMaxFileTitle) == On32Or64(40, 72), "nMaxFileTitle");
static_assert(offsetof(OPENFILENAMEA, Flags) == On32Or64(52, 96), "Flags");
static_assert(offsetof(OPENFILENAMEA, nFileOffset) == On32Or64(56, 100), "nFileOffset");
static_assert(offsetof(OPENFILENAMEA, nFileExtension) == On32Or64(58, 102), "nFileExtension");
static_assert(offsetof(OPENFILENAMEA, lpstrDefExt) == On32Or64(60, 104), "lpstrDefExt");
static_assert(offsetof(OPENFILENAMEA, lpTemplateName) == On32Or64(72, 128), "lpTemplateName");
static_assert(OPENFILENAME_SIZE_VERSION_400A == On32Or64(76, 136),
              "the first form ends after lpTemplateName");
static_assert(offsetof(OPENFILENAMEA, FlagsEx) == On32Or64(84, 148) &&
                  sizeof(OPENFILENAMEA) == On32Or64(88, 152),
              "full");

}  // namespace
