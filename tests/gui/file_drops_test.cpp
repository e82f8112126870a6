// What a drop on a program's dialog gives its fields (common/file_drops.cpp), on a small dialog
// of the two name fields: the one name of a drop of one file, every length a field holds, and
// nothing for several files or a longer name. Each drop is released, taken or not.
#include "common/choosers.h"
#include "common/file_drops.h"
#include "common/frame_sequence.h"
#include "common/process_globals.h"
#include "common/program_ids.h"
#include "winport/shell/drop_table.h"
#include "winport/user/dialog_template.h"
#include "support/test_support.h"

#include <windows.h>
#include <winport/test_seam.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct DropCase {
  const char* name;
  std::vector<std::string> files;
  bool taken;  // the first-file field then holds the one file's name
};

void PrintTo(const DropCase& row, std::ostream* out) { *out << row.name; }

// A name of exactly length characters, a bitmap's.
std::string BitmapNameOf(size_t length) {
  return "/" + std::string(length - std::string("/.bmp").size(), 'a') + ".bmp";
}

const DropCase dropCases[] = {
    {"one_bitmap", {"/frames/shot00.bmp"}, true},
    {"several_bitmaps", {"/frames/shot00.bmp", "/frames/shot01.bmp"}, false},
    {"the_longest_name_a_field_holds", {BitmapNameOf(767)}, true},  // 768-byte field
    {"one_character_longer", {BitmapNameOf(768)}, false},
};

winport::DialogTemplate NameFieldsTemplate() {
  winport::DialogTemplate dialog;
  dialog.style = WS_POPUP | WS_CAPTION;
  dialog.cx = 200;
  dialog.cy = 60;
  dialog.caption = "Drops";
  const DWORD field = WS_CHILD | WS_VISIBLE | WS_BORDER;
  dialog.controls.push_back({field, 0, 50, 10, 140, 12, IDC_FIRST_FILE, "EDIT", ""});
  dialog.controls.push_back({field, 0, 50, 30, 140, 12, IDC_OUTPUT, "EDIT", ""});
  return dialog;
}

const DropCase* current = nullptr;
std::string fieldAfter;
std::string outputAfter;
UINT countAfter = 0;

// Drops the row's files on the dialog's corner, away from the output field, and ends it.
INT_PTR CALLBACK DroppingProcedure(HWND dialog, UINT message, WPARAM, LPARAM) {
  if (message != WM_INITDIALOG) return FALSE;
  mainDialog = dialog;
  SetDlgItemTextA(dialog, IDC_FIRST_FILE, "START");
  SetDlgItemTextA(dialog, IDC_OUTPUT, "OUT");
  HDROP drop = winport::NewDrop(current->files, POINT{1, 1});
  TakeDroppedFile(drop, OutputChoice{bitmapFileFilter, "bmp"});
  countAfter = DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);  // 0 once released
  char text[frameNameBuffer + 16] = {};
  GetDlgItemTextA(dialog, IDC_FIRST_FILE, text, sizeof text);
  fieldAfter = text;
  GetDlgItemTextA(dialog, IDC_OUTPUT, text, sizeof text);
  outputAfter = text;
  EndDialog(dialog, 1);
  return TRUE;
}

class FileDrops : public testing::TestWithParam<DropCase> {};

TEST_P(FileDrops, TakeOneFileOfAFieldsLengthAndReleaseEveryDrop) {
  current = &GetParam();
  ASSERT_EQ(winport::DialogBoxFromTemplate(NameFieldsTemplate(), nullptr, DroppingProcedure, 0), 1);
  mainDialog = nullptr;
  EXPECT_EQ(fieldAfter, GetParam().taken ? GetParam().files[0] : "START");
  EXPECT_EQ(outputAfter, "OUT") << "a drop away from the output field changed it";
  EXPECT_EQ(countAfter, 0u) << "the drop was never released";
}

INSTANTIATE_TEST_SUITE_P(Drops, FileDrops, testing::ValuesIn(dropCases),
                         [](const testing::TestParamInfo<DropCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
