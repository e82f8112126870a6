// Dialog template 102 of both programs, read back from the bytes windres compiled from their
// .rc files; the .res reader and the template parser against layouts worked out by hand and
// against malformed bytes; DialogBoxParamA's lookup of the template.
#include "support/test_support.h"

#include "kinetro/kinetro_ids.h"

#include "dialog_box.h"
#include "dialog_template.h"
#include "resources.h"

#include <gtest/gtest.h>
#include <strings.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

using winport::ControlTemplate;
using winport::DialogTemplate;
using winport::ResourceEntry;

namespace {

const WORD dialogType = 5;  // RT_DIALOG
// The constant comes from Kinetro's ids header but serves for Stackle too: the fixture below
// checks that each program's dialog carries this number.
const WORD templateName = IDD_PROGRAM;
const WORD englishUs = 0x0409;  // windres's language when the script names none

// The up-down and animation control styles, as commctrl.h numbers them.
const DWORD upDownStyles = 0x0002 /* UDS_SETBUDDYINT */ | 0x0004 /* UDS_ALIGNRIGHT */ |
                           0x0010 /* UDS_AUTOBUDDY */ | 0x0020 /* UDS_ARROWKEYS */ |
                           0x0080 /* UDS_NOTHOUSANDS */;
const DWORD animateStyles = 0x0001 /* ACS_CENTER */ | 0x0004 /* ACS_AUTOPLAY */;

// SS_LEFT is zero, so WS_GROUP is the one bit this sets. BS_PUSHBUTTON below is zero as well,
// which leaves WS_TABSTOP alone in the plain button's styles.
const DWORD label = SS_LEFT | WS_GROUP;
const DWORD nameField = WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
const DWORD numberField = WS_BORDER | WS_TABSTOP | ES_NUMBER | ES_AUTOHSCROLL;
const DWORD button = BS_PUSHBUTTON | WS_TABSTOP;
const DWORD defaultButton = BS_DEFPUSHBUTTON | WS_TABSTOP;

// One control as the dialog's table lists it, in creation (and so tab) order; every control has
// WS_CHILD and WS_VISIBLE too. Where each lies is checked by its properties below, not copied.
struct Row {
  // Compared without regard to case, because windres may change the capitals; the text below must
  // match exactly, with its ampersands.
  const char* className;
  const char* text;
  // -1 marks a control the program does not address. The template stores ids in 16 bits, so it is
  // written as 0xFFFF and the parser must turn it back into -1.
  int id;
  // Listed without WS_CHILD and WS_VISIBLE, which the test adds before it compares.
  DWORD styles;
};

// Row order matters beyond tabbing: UDS_AUTOBUDDY pairs an up-down with the window created before
// it, so a msctls_updown32 row has to follow its EDIT row directly. The label test likewise
// expects a label's field in the very next row.
const std::vector<Row> stackleRows = {
    {"STATIC", "Stackle: stacks numbered BMP frames into one tall BMP", -1, label},
    {"STATIC", "&First file:", -1, label},
    {"EDIT", "", IDC_FIRST_FILE, nameField},
    {"BUTTON", "...", IDC_FIRST_FILE_BUTTON, button},
    {"STATIC", "&Output:", -1, label},
    {"EDIT", "", IDC_OUTPUT, nameField},
    {"BUTTON", "...", IDC_OUTPUT_BUTTON, button},
    {"STATIC", "F&rames:", -1, label},
    {"EDIT", "", IDC_FRAMES, numberField},
    {"msctls_updown32", "Spin1", IDC_FRAMES_UPDOWN, upDownStyles},
    {"BUTTON", "&Glue", IDOK, defaultButton},
    {"BUTTON", "&Close", IDCANCEL, button},
};

// A control added to the script needs its row here at the same place. The number of rows is also
// the control count that the header test expects in the compiled bytes.
const std::vector<Row> kinetroRows = {
    {"STATIC", "Kinetro: writes numbered BMP frames as an AVI movie and plays it", -1, label},
    {"STATIC", "&First file:", -1, label},
    {"EDIT", "", IDC_FIRST_FILE, nameField},
    {"BUTTON", "...", IDC_FIRST_FILE_BUTTON, button},
    {"STATIC", "&Output:", -1, label},
    {"EDIT", "", IDC_OUTPUT, nameField},
    {"BUTTON", "...", IDC_OUTPUT_BUTTON, button},
    {"STATIC", "F&rames:", -1, label},
    {"EDIT", "", IDC_FRAMES, numberField},
    {"msctls_updown32", "Spin1", IDC_FRAMES_UPDOWN, upDownStyles},
    {"STATIC", "Speed (Fps):", -1, label},
    {"EDIT", "", IDC_RATE, numberField},
    {"msctls_updown32", "Spin1", IDC_RATE_UPDOWN, upDownStyles},
    {"SysAnimate32", "Animate1", IDC_PREVIEW, WS_BORDER | animateStyles},
    {"BUTTON", "&Glue", IDOK, defaultButton},
    {"BUTTON", "&Close", IDCANCEL, button},
};

// DS_SETFONT does more than style the window: it tells a reader of the template that a point size
// and a face name follow the caption.
const DWORD dialogStyle =
    WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | DS_MODALFRAME | DS_SETFONT;

struct Program {
  const char* name;
  const char* resFile;  // what windres compiled from the program's .rc file
  const char* binary;   // the Linux program
  DWORD style;
  // In dialog units, as the template stores them, not in pixels.
  short cx, cy;
  const std::vector<Row>* rows;
};

// GoogleTest finds this by argument-dependent lookup and prints the name for a failing parameter;
// without it the report would show the struct's raw bytes.
void PrintTo(const Program& program, std::ostream* out) { *out << program.name; }

const Program programs[] = {
    {"Stackle", STACKLE_RES, STACKLE_BINARY, dialogStyle, 232, 77, &stackleRows},
    {"Kinetro", KINETRO_RES, KINETRO_BINARY, dialogStyle | DS_CENTER, 292, 212, &kinetroRows},
};

// ---- byte layouts, written field by field as a resource compiler lays them out ----------

void PutText(Bytes& bytes, const std::u16string& text) {
  // Writes UTF-16 units as they come, so a surrogate pair takes two of them and a lone surrogate
  // goes through unchanged, which a test below relies on.
  for (char16_t unit : text) Put16(bytes, unit);
  Put16(bytes, 0);
}

void PutOrdinal(Bytes& bytes, WORD ordinal) {
  // 0xFFFF in the place of a string's first unit says that a number follows instead of text.
  Put16(bytes, 0xFFFF);
  Put16(bytes, ordinal);
}

// Pads by the length of the buffer, so the buffer must begin where the template or the .res file
// begins. A length of 30 grows to 32; a length of 32 stays.
void PadToDword(Bytes& bytes) {
  while (bytes.size() % 4 != 0) bytes.push_back(0);
}

// DLGTEMPLATE: style, extended style, control count, rectangle.
void PutDialogHeader(Bytes& bytes, DWORD style, WORD count, short x = 0, short y = 0,
                     short cx = 100, short cy = 50, DWORD exStyle = 0) {
  Put32(bytes, style);
  Put32(bytes, exStyle);
  Put16(bytes, count);
  // The cast keeps negative coordinates as two's complement: -5 is stored as 0xFFFB and must be
  // read back as a signed value.
  for (short value : {x, y, cx, cy}) Put16(bytes, static_cast<WORD>(value));
}

// DLGITEMTEMPLATE's fixed part, DWORD-aligned: style, extended style, rectangle, id.
void PutItemHeader(Bytes& bytes, DWORD style, WORD id, short x = 1, short y = 2, short cx = 30,
                   short cy = 10, DWORD exStyle = 0) {
  PadToDword(bytes);
  Put32(bytes, style);
  Put32(bytes, exStyle);
  for (short value : {x, y, cx, cy}) Put16(bytes, static_cast<WORD>(value));
  Put16(bytes, id);
}

// A whole small template: no menu, the dialog class, caption "Box", one "OK" button.
Bytes SmallTemplate(WORD count = 1) {
  // The count goes into the header alone; one control is written whatever it says, so a larger
  // count makes a malformed template. Sizes add up to 62 bytes: header 18, menu and class 4,
  // caption 8, padding 2, item header 18, class atom 4, "OK" 6, creation data count 2. The tests
  // below edit and cut at offsets counted back from that end.
  Bytes bytes;
  PutDialogHeader(bytes, WS_POPUP, count);
  Put16(bytes, 0);
  Put16(bytes, 0);
  PutText(bytes, u"Box");
  PutItemHeader(bytes, WS_CHILD | BS_PUSHBUTTON, IDOK);
  PutOrdinal(bytes, 0x0080);
  PutText(bytes, u"OK");
  Put16(bytes, 0);
  return bytes;
}

// A .res entry: RESOURCEHEADER, then the data padded to a DWORD.
Bytes ResEntry(const Bytes& type, const Bytes& name, const Bytes& data,
               WORD language = englishUs) {
  // Type and name are joined first because the padding depends on both: with the 8 bytes of the
  // two sizes before them, they must end on a DWORD.
  Bytes fields = type;
  fields.insert(fields.end(), name.begin(), name.end());
  while ((8 + fields.size()) % 4 != 0) fields.push_back(0);
  Bytes bytes;
  // The size of the data without its padding; a reader has to round it up itself to find the next
  // entry.
  Put32(bytes, static_cast<uint32_t>(data.size()));
  // The two sizes take 8 bytes and the fixed fields after the name take 16. With an ordinal type
  // and an ordinal name, 4 bytes each, the header is 8 + 8 + 16 = 32 bytes.
  Put32(bytes, static_cast<uint32_t>(8 + fields.size() + 16));
  bytes.insert(bytes.end(), fields.begin(), fields.end());
  Put32(bytes, 0);       // DataVersion
  Put16(bytes, 0x1030);  // MemoryFlags: moveable, pure, discardable
  Put16(bytes, language);
  Put32(bytes, 0);  // Version
  Put32(bytes, 0);  // Characteristics
  bytes.insert(bytes.end(), data.begin(), data.end());
  PadToDword(bytes);
  return bytes;
}

Bytes Ordinal(WORD value) {
  Bytes bytes;
  PutOrdinal(bytes, value);
  return bytes;
}

Bytes Text(const std::u16string& text) {
  Bytes bytes;
  PutText(bytes, text);
  return bytes;
}

// The empty entry that starts a 32-bit .res file: type 0, name 0, no data, 32 bytes in all. The
// reader must demand it but not list it among the entries.
Bytes OpeningEntry() { return ResEntry(Ordinal(0), Ordinal(0), {}); }

// Plain joining is enough, since ResEntry has already padded its result to a DWORD and the next
// header can start right there.
Bytes ResFile(const std::vector<Bytes>& entries) {
  Bytes bytes = OpeningEntry();
  for (const Bytes& entry : entries) bytes.insert(bytes.end(), entry.begin(), entry.end());
  return bytes;
}

// ---- the compiled templates -----------------------------------------------------------

std::vector<ResourceEntry> EntriesOf(const Bytes& res) {
  // The entries point into res and copy nothing, so the caller must keep res alive and unchanged
  // while using them. The check is an EXPECT because an ASSERT cannot leave a function that
  // returns a value.
  std::vector<ResourceEntry> entries;
  EXPECT_TRUE(winport::ReadResourceFile(res.data(), res.size(), entries));
  return entries;
}

// The script's one dialog, template 102, among its icons, version and manifest.
const ResourceEntry& DialogEntry(const std::vector<ResourceEntry>& entries) {
  // Static so that the reference returned on failure outlives the call. On success the reference
  // goes into the caller's vector, which must stay alive as long as it is used.
  static const ResourceEntry none;
  for (const ResourceEntry& entry : entries) {
    if (entry.type.isOrdinal && entry.type.ordinal == dialogType) return entry;
  }
  // Records the failure but does not stop the test; the caller goes on with the empty entry.
  ADD_FAILURE() << "no dialog";
  return none;
}

// Win32 compares class names without regard to case, and windres writes a quoted class name
// in capitals ("MSCTLS_UPDOWN32").
bool SameClass(const std::string& read, const char* listed) {
  return strcasecmp(read.c_str(), listed) == 0;
}

// Reads one program's .res file anew for each test, finds the single dialog entry and copies its
// template into data. A failed ASSERT in SetUp keeps the test body from running, so the tests can
// take both buffers as filled.
class CompiledTemplate : public ::testing::TestWithParam<Program> {
 protected:
  void SetUp() override {
    res = ReadBytes(GetParam().resFile);
    ASSERT_FALSE(res.empty()) << GetParam().resFile;
    std::vector<ResourceEntry> entries = EntriesOf(res);
    // The script's icons, version and manifest are for Windows; the one dialog is template 102.
    std::vector<ResourceEntry> dialogs;
    for (const ResourceEntry& entry : entries) {
      // Numbers are expected for the type and name of every entry, so a resource named by a string
      // in either script would fail here. It also makes the ordinal on the next line meaningful.
      ASSERT_TRUE(entry.type.isOrdinal && entry.name.isOrdinal);
      if (entry.type.ordinal == dialogType) dialogs.push_back(entry);
    }
    ASSERT_EQ(dialogs.size(), 1u) << "the script holds one dialog";
    const ResourceEntry& entry = dialogs[0];
    ASSERT_EQ(entry.name.ordinal, templateName);
    EXPECT_EQ(entry.languageId, englishUs);
    dataOffset = static_cast<size_t>(entry.data - res.data());
    // A copy starting at offset 0, with the entry's padding left out, so the truncation test can
    // cut it byte by byte.
    data.assign(entry.data, entry.data + entry.size);
  }
  Bytes res;
  size_t dataOffset = 0;
  Bytes data;  // the DLGTEMPLATE
};

TEST_P(CompiledTemplate, DialogHasTheListedStyleSizeCaptionAndFont) {
  DialogTemplate dialog;
  ASSERT_TRUE(winport::ParseDialogTemplate(data.data(), data.size(), dialog));
  EXPECT_EQ(dialog.style, GetParam().style);
  EXPECT_EQ(dialog.exStyle, 0u);
  EXPECT_EQ(dialog.x, 0);
  EXPECT_EQ(dialog.y, 0);
  EXPECT_EQ(dialog.cx, GetParam().cx);
  EXPECT_EQ(dialog.cy, GetParam().cy);
  // The caption is the program's name, so the parameter's name serves as the expected text too.
  EXPECT_EQ(dialog.caption, GetParam().name);
  EXPECT_EQ(dialog.pointSize, 8);
  EXPECT_EQ(dialog.fontName, "MS Sans Serif");
}

TEST_P(CompiledTemplate, EveryControlIsItsTableRowInOrder) {
  DialogTemplate dialog;
  ASSERT_TRUE(winport::ParseDialogTemplate(data.data(), data.size(), dialog));
  const std::vector<Row>& rows = *GetParam().rows;
  // Fatal, because the loop indexes both lists by the same number.
  ASSERT_EQ(dialog.controls.size(), rows.size());
  for (size_t at = 0; at < rows.size(); ++at) {
    SCOPED_TRACE("control " + std::to_string(at + 1));
    const ControlTemplate& control = dialog.controls[at];
    const Row& row = rows[at];
    EXPECT_PRED2(SameClass, control.className, row.className);
    EXPECT_EQ(control.text, row.text);
    EXPECT_EQ(control.id, row.id);
    // Compares the whole style word, so a bit that the compiler adds by default and the row does
    // not list fails as well as one that is lacking.
    EXPECT_EQ(control.style, WS_CHILD | WS_VISIBLE | row.styles) << std::hex << control.style;
    EXPECT_EQ(control.exStyle, 0u);
  }
}

bool Overlap(const ControlTemplate& a, const ControlTemplate& b) {
  // Strict comparisons treat the rectangles as half-open, so controls that only touch do not
  // overlap. With a from 0 to 10 and b starting at 10, the test 10 < 10 is false.
  return a.x < b.x + b.cx && b.x < a.x + a.cx && a.y < b.y + b.cy && b.y < a.y + a.cy;
}

// Every control lies inside the dialog, with room, and no two overlap: each is seen whole and
// takes its own clicks.
TEST_P(CompiledTemplate, ControlsLieInsideTheDialogAndOverlapNone) {
  DialogTemplate dialog;
  ASSERT_TRUE(winport::ParseDialogTemplate(data.data(), data.size(), dialog));
  for (size_t at = 0; at < dialog.controls.size(); ++at) {
    const ControlTemplate& control = dialog.controls[at];
    SCOPED_TRACE(control.className + " " + control.text + " " + std::to_string(control.id));
    // An empty control would slip through the overlap check below in some positions, so its size
    // is checked first.
    EXPECT_GT(control.cx, 0);
    EXPECT_GT(control.cy, 0);
    EXPECT_GE(control.x, 1);
    EXPECT_GE(control.y, 1);
    // Leaves one dialog unit free at the right edge: in Stackle's dialog, 232 wide, a control may
    // end at 231 at most. The line after does the same for the bottom.
    EXPECT_LE(control.x + control.cx, dialog.cx - 1);
    EXPECT_LE(control.y + control.cy, dialog.cy - 1);
    // Starting after the current control compares each pair once and no control with itself.
    for (size_t other = at + 1; other < dialog.controls.size(); ++other) {
      EXPECT_FALSE(Overlap(control, dialog.controls[other]))
          << "overlaps " << dialog.controls[other].className << " "
          << dialog.controls[other].text << " " << dialog.controls[other].id;
    }
  }
}

// A field's label ("&First file:") comes just before it, to its left on the same line: its
// mnemonic then focuses the field, and a reader sees which field it names. Ids of controls the
// program addresses are its own.
TEST_P(CompiledTemplate, EachLabelNamesTheFieldBesideItAndIdsAreUnique) {
  DialogTemplate dialog;
  ASSERT_TRUE(winport::ParseDialogTemplate(data.data(), data.size(), dialog));
  int labels = 0;
  // Stops one short of the end because a label is checked against the control after it; adding on
  // the left also avoids the wrap of size() - 1 on an empty list.
  for (size_t at = 0; at + 1 < dialog.controls.size(); ++at) {
    const ControlTemplate& label = dialog.controls[at];
    // A label is told by its final colon. The heading, such as "Stackle: stacks numbered BMP
    // frames into one tall BMP", has its colon inside and is passed over. The empty test must come
    // before back(), which needs a character.
    if (!SameClass(label.className, "STATIC") || label.text.empty() ||
        label.text.back() != ':') {
      continue;
    }
    ++labels;
    const ControlTemplate& field = dialog.controls[at + 1];
    SCOPED_TRACE(label.text);
    EXPECT_PRED2(SameClass, field.className, "EDIT");
    EXPECT_LE(label.x + label.cx, field.x) << "the label runs into its field";
    // The vertical ranges need only meet, since a label is commonly lower in height than its field
    // and set a little below its top.
    EXPECT_TRUE(label.y < field.y + field.cy && field.y < label.y + label.cy)
        << "not on the field's line";
  }
  // Keeps the loop from passing because it matched nothing: Stackle has three such labels, and
  // Kinetro has a fourth for the speed.
  EXPECT_GE(labels, 3);
  std::vector<int> ids;
  for (const ControlTemplate& control : dialog.controls) {
    // The labels share -1, so it is left out before looking for duplicates.
    if (control.id != -1) ids.push_back(control.id);
  }
  std::sort(ids.begin(), ids.end());
  // adjacent_find sees only neighbours, hence the sort before it.
  EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end()) << "an id used twice";
}

// The header as worked out by hand: windres must have written exactly this before the first
// control, which starts at the next DWORD.
TEST_P(CompiledTemplate, HeaderBytesAreTheStandardLayout) {
  // Both names have seven letters, so the header comes to 68 bytes for either program: 18 fixed, 4
  // for menu and class, 16 for the caption, 2 for the point size and 28 for the face name. That is
  // a multiple of four already, so no padding comes before the first control.
  Bytes expected;
  PutDialogHeader(expected, GetParam().style, static_cast<WORD>(GetParam().rows->size()), 0, 0,
                  GetParam().cx, GetParam().cy);
  Put16(expected, 0);  // no menu
  Put16(expected, 0);  // the platform's dialog class
  std::string caption = GetParam().name;
  // Widens byte by byte, which is right for ASCII names only.
  PutText(expected, std::u16string(caption.begin(), caption.end()));
  Put16(expected, 8);
  PutText(expected, u"MS Sans Serif");
  ASSERT_GE(data.size(), expected.size());
  EXPECT_EQ(Bytes(data.begin(), data.begin() + expected.size()), expected);
}

TEST_P(CompiledTemplate, EveryTruncationFails) {
  // Begins with no bytes at all and stops before the full length. The test needs the template to
  // end in a field the parser reads; one spare byte at the end would let the longest cut succeed.
  for (size_t length = 0; length < data.size(); ++length) {
    // A separate copy means that a read past the cut leaves the vector's memory, where the
    // sanitizer sees it, instead of landing in the rest of the template.
    Bytes cut(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(length));  // for ASan
    DialogTemplate dialog;
    EXPECT_FALSE(winport::ParseDialogTemplate(cut.data(), cut.size(), dialog)) << length;
  }
}

// Cut inside an entry, the file fails; cut after the opening entry, or after an entry's data
// or in its padding, it holds the entries before the cut.
TEST_P(CompiledTemplate, ResourceFileCutInsideAnEntryFails) {
  std::vector<size_t> dataEnds;
  for (const ResourceEntry& entry : EntriesOf(res)) {
    // Where the entry's data ends as an offset in the file, before its padding.
    dataEnds.push_back(static_cast<size_t>(entry.data - res.data()) + entry.size);
  }
  for (size_t length = 0; length < res.size(); ++length) {
    Bytes cut(res.begin(), res.begin() + static_cast<std::ptrdiff_t>(length));  // for ASan
    std::vector<ResourceEntry> entries;
    bool read = winport::ReadResourceFile(cut.data(), cut.size(), entries);
    // 32 bytes is the opening entry alone, which is a valid file with no entries.
    bool atAnEnd = length == 32;
    // Accepts any cut from the end of the data up to the next DWORD. Data ending at 61 gives (61 +
    // 3) / 4 * 4 = 64, so cuts at 61 to 64 must read and a cut at 65 must fail, being inside the
    // next header.
    for (size_t end : dataEnds) atAnEnd = atAnEnd || (length >= end && length <= (end + 3) / 4 * 4);
    EXPECT_EQ(read, atAnEnd) << length;
  }
}

// The bytes the Linux program registers are those of the .res file, unchanged.
TEST_P(CompiledTemplate, LinuxProgramHoldsTheResourceFileVerbatim) {
  Bytes binary = ReadBytes(GetParam().binary);
  ASSERT_FALSE(binary.empty()) << GetParam().binary;
  // The search needs the file as one unbroken run in the program. An empty res would be found at
  // once, which is why SetUp refuses one.
  EXPECT_NE(std::search(binary.begin(), binary.end(), res.begin(), res.end()), binary.end());
}

// The names become part of the test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Programs, CompiledTemplate, ::testing::ValuesIn(programs),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the parser against layouts worked out by hand -----------------------------------------

// Every form a name can take: atoms, class names, ordinal titles, creation data, UTF-16 beyond
// ASCII, odd string lengths that need padding before the next control.
TEST(DialogTemplateLayout, ReadsEveryFormOfClassTitleAndData) {
  Bytes bytes;
  PutDialogHeader(bytes, WS_POPUP | DS_SETFONT, 4, -5, 3, 120, 60, 0x00000008);
  PutOrdinal(bytes, 7);              // menu by ordinal
  PutText(bytes, u"OurDialogClass");  // class by name
  // The accented letter is one UTF-16 unit and two UTF-8 bytes; the last character is a surrogate
  // pair and four UTF-8 bytes. The expected caption below is that UTF-8 form.
  PutText(bytes, u"Caf\u00e9 \U0001F600");
  Put16(bytes, 9);
  PutText(bytes, u"Tahoma");
  PutItemHeader(bytes, WS_CHILD | BS_PUSHBUTTON, IDOK, 10, 20, 50, 14);
  PutOrdinal(bytes, 0x0080);
  PutText(bytes, u"OK");
  Put16(bytes, 0);
  // Id 0xFFFF here and 65534 in the next control go together: the first must read as -1 and the
  // second stay 65534. Sign extension of the 16 bits would turn the second into -2.
  PutItemHeader(bytes, WS_CHILD, 0xFFFF, -3, 0, 40, 80);
  PutOrdinal(bytes, 0x0085);
  PutOrdinal(bytes, 66);  // a title by ordinal
  // Counts the bytes after this word. The parser must step over them, then align, to find the next
  // control.
  Put16(bytes, 4);        // four bytes of creation data
  Put32(bytes, 0x04030201);
  PutItemHeader(bytes, WS_CHILD | 0x0020, 65534);
  PutText(bytes, u"msctls_updown32");
  // The literal is split because a hex escape takes all the hex digits that follow, and "A" is
  // one. The lone surrogate must come out as U+FFFD, the bytes EF BF BD, with the "A" after it
  // intact.
  PutText(bytes, std::u16string(u"\xD800" u"A"));  // an unpaired surrogate
  Put16(bytes, 0);
  PutItemHeader(bytes, WS_CHILD, 3, 0, 0, 1, 1, 0x00000200);
  PutOrdinal(bytes, 0x0083);
  Put16(bytes, 0);  // empty title
  Put16(bytes, 0);

  DialogTemplate dialog;
  ASSERT_TRUE(winport::ParseDialogTemplate(bytes.data(), bytes.size(), dialog));
  EXPECT_EQ(dialog.style, WS_POPUP | DS_SETFONT);
  EXPECT_EQ(dialog.exStyle, 0x00000008u);
  EXPECT_EQ(dialog.x, -5);
  EXPECT_EQ(dialog.y, 3);
  EXPECT_EQ(dialog.cx, 120);
  EXPECT_EQ(dialog.cy, 60);
  EXPECT_EQ(dialog.caption, "Caf\xC3\xA9 \xF0\x9F\x98\x80");
  EXPECT_EQ(dialog.pointSize, 9);
  EXPECT_EQ(dialog.fontName, "Tahoma");
  ASSERT_EQ(dialog.controls.size(), 4u);
  const auto& c = dialog.controls;
  EXPECT_EQ(c[0].className, "BUTTON");
  EXPECT_EQ(c[0].text, "OK");
  EXPECT_EQ(c[0].id, IDOK);
  EXPECT_EQ(c[0].x, 10);
  EXPECT_EQ(c[0].cy, 14);
  EXPECT_EQ(c[1].className, "COMBOBOX");
  // A title given by number is reported as text, with "#" before the decimal number.
  EXPECT_EQ(c[1].text, "#66");
  EXPECT_EQ(c[1].id, -1);
  EXPECT_EQ(c[1].x, -3);
  EXPECT_EQ(c[1].cy, 80);
  EXPECT_EQ(c[2].className, "msctls_updown32");
  EXPECT_EQ(c[2].text, "\xEF\xBF\xBD" "A");
  EXPECT_EQ(c[2].id, 65534);
  EXPECT_EQ(c[2].style, WS_CHILD | 0x0020u);
  EXPECT_EQ(c[3].className, "LISTBOX");
  EXPECT_EQ(c[3].text, "");
  EXPECT_EQ(c[3].exStyle, 0x00000200u);
}

TEST(DialogTemplateLayout, EveryPredefinedAtomNamesItsClass) {
  const std::pair<WORD, const char*> atoms[] = {{0x0080, "BUTTON"},  {0x0081, "EDIT"},
                                                {0x0082, "STATIC"},  {0x0083, "LISTBOX"},
                                                {0x0084, "SCROLLBAR"}, {0x0085, "COMBOBOX"}};
  for (const auto& [atom, name] : atoms) {
    Bytes bytes = SmallTemplate();
    // Offset 62 - 10 = 52 is the low byte of the atom. The high byte stays 0, which suits these
    // atoms, all below 0x100.
    bytes[bytes.size() - 2 - 6 - 2] = static_cast<uint8_t>(atom);  // the atom before "OK"
    DialogTemplate dialog;
    ASSERT_TRUE(winport::ParseDialogTemplate(bytes.data(), bytes.size(), dialog)) << name;
    EXPECT_EQ(dialog.controls.at(0).className, name);
  }
}

// Whatever form the menu and the class take, the caption after them is read in its place.
TEST(DialogTemplateLayout, MenuAndClassOfEveryFormAreReadPast) {
  // The forms take 2, 4 and 12 bytes, so a parser that misjudges one would start the caption in
  // the wrong place. The braces in the first make two zero bytes, one empty word.
  const Bytes forms[] = {{0, 0}, Ordinal(1), Text(u"Named")};
  for (const Bytes& menu : forms) {
    for (const Bytes& windowClass : forms) {
      Bytes bytes;
      PutDialogHeader(bytes, WS_POPUP, 0);
      bytes.insert(bytes.end(), menu.begin(), menu.end());
      bytes.insert(bytes.end(), windowClass.begin(), windowClass.end());
      PutText(bytes, u"Box");
      DialogTemplate dialog;
      ASSERT_TRUE(winport::ParseDialogTemplate(bytes.data(), bytes.size(), dialog));
      EXPECT_EQ(dialog.caption, "Box");
      EXPECT_TRUE(dialog.controls.empty());
    }
  }
}

// ---- malformed templates ---------------------------------------------------------------

// The fixture the malformed cases below are cut from or edited.
TEST(DialogTemplateLayout, SmallTemplateFixtureIsWhole) {
  // If this fixture did not parse, the malformed cases built from it would fail for that reason
  // and prove nothing about their own edits.
  Bytes bytes = SmallTemplate();
  DialogTemplate dialog;
  ASSERT_TRUE(winport::ParseDialogTemplate(bytes.data(), bytes.size(), dialog));
  ASSERT_EQ(dialog.controls.size(), 1u);
  EXPECT_EQ(dialog.controls[0].className, "BUTTON");
  EXPECT_EQ(dialog.controls[0].text, "OK");
}


struct Malformed {
  // Also the name of the generated test, so it must be unique within its list and made of letters,
  // digits and underscores.
  const char* name;
  Bytes bytes;
};

void PrintTo(const Malformed& malformed, std::ostream* out) { *out << malformed.name; }

std::vector<Malformed> MalformedTemplates() {
  std::vector<Malformed> cases;
  // Takes the bytes by value, so a case can be added and the same buffer then edited further for
  // the next one, as the caption cases do.
  auto add = [&cases](const char* name, Bytes bytes) { cases.push_back({name, bytes}); };
  add("empty", {});
  Bytes header;
  PutDialogHeader(header, WS_POPUP, 0);
  // 17 of the header's 18 bytes.
  add("header_cut", Bytes(header.begin(), header.end() - 1));
  // The fixed header is whole, but the menu word that must follow is not there.
  add("no_menu_field", header);
  Bytes extended;
  Put16(extended, 1);  // dlgVer
  Put16(extended, 0xFFFF);  // signature
  // Enough zeros that the length cannot be the cause of failure. Read as a plain template, these
  // bytes would be a dialog with no menu, caption or controls, so the parser must recognise the
  // signature itself.
  extended.resize(64, 0);
  add("dialogex_template", extended);
  Bytes huge = SmallTemplate(0xFFFF);
  add("count_beyond_the_controls", huge);
  Bytes menuCut = header;
  Put16(menuCut, 0xFFFF);
  add("menu_ordinal_cut", menuCut);
  Bytes caption = header;
  Put16(caption, 0);
  Put16(caption, 0);
  for (char16_t unit : std::u16string(u"Box")) Put16(caption, unit);
  add("caption_without_terminator", caption);
  // One byte more makes the length odd, so the parser must not read a two-byte unit across the
  // end.
  caption.push_back('x');
  add("caption_ends_in_half_a_character", caption);
  Bytes noFont;
  PutDialogHeader(noFont, WS_POPUP | DS_SETFONT, 0);
  Put16(noFont, 0);
  Put16(noFont, 0);
  PutText(noFont, u"Box");
  add("font_promised_none_there", noFont);
  Bytes faceCut = noFont;
  Put16(faceCut, 8);
  Put16(faceCut, 'M');
  Put16(faceCut, 'S');
  add("face_name_without_terminator", faceCut);
  Bytes item = SmallTemplate();
  // 62 - 12 leaves 50 bytes, which end with the control's id. Each case below continues from there
  // with a different class.
  item.resize(item.size() - 2 - 6 - 4);  // cut before the control's class
  Bytes classCut = item;
  Put16(classCut, 0xFFFF);
  add("class_ordinal_cut", classCut);
  Bytes unknownAtom = item;
  // The number just after 0x0085, the last predefined class atom.
  PutOrdinal(unknownAtom, 0x0086);
  PutText(unknownAtom, u"OK");
  Put16(unknownAtom, 0);
  add("unknown_class_atom", unknownAtom);
  Bytes emptyClass = item;
  Put16(emptyClass, 0);
  PutText(emptyClass, u"OK");
  Put16(emptyClass, 0);
  add("empty_class_name", emptyClass);
  Bytes textCut = item;
  PutOrdinal(textCut, 0x0080);
  Put16(textCut, 'O');
  Put16(textCut, 'K');
  // Half of the terminator: the one zero byte must not be taken for a whole zero unit.
  textCut.push_back(0);
  add("control_text_odd_without_terminator", textCut);
  Bytes creation = SmallTemplate();
  // Sets the low byte of the count at offset 60, the template's last two bytes, so nothing follows
  // the count.
  creation[creation.size() - 2] = 10;  // ten bytes of creation data, none there
  add("creation_data_beyond_the_end", creation);
  return cases;
}

class MalformedTemplate : public ::testing::TestWithParam<Malformed> {};

TEST_P(MalformedTemplate, FailsAndLeavesTheRecord) {
  DialogTemplate dialog;
  // Several cases fail only after a good caption has been read, so the parser must not write into
  // the caller's record until the whole template has proved readable.
  dialog.caption = "untouched";
  const Bytes& bytes = GetParam().bytes;
  EXPECT_FALSE(winport::ParseDialogTemplate(bytes.data(), bytes.size(), dialog));
  EXPECT_EQ(dialog.caption, "untouched");
  EXPECT_TRUE(dialog.controls.empty());
}

INSTANTIATE_TEST_SUITE_P(Fixtures, MalformedTemplate, ::testing::ValuesIn(MalformedTemplates()),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the .res reader ---------------------------------------------------------------------

TEST(ResourceFile, ReadsNamedAndNumberedEntriesWithTheirData) {
  Bytes first = {1, 2, 3};
  Bytes second = {9, 8, 7, 6, 5};
  Bytes res = ResFile({ResEntry(Text(u"PICTURE"), Text(u"Odd"), first, 0x0407),
                       ResEntry(Ordinal(dialogType), Ordinal(templateName), second)});
  std::vector<ResourceEntry> entries;
  ASSERT_TRUE(winport::ReadResourceFile(res.data(), res.size(), entries));
  // Two, not three: the opening entry is not reported.
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_FALSE(entries[0].type.isOrdinal);
  EXPECT_EQ(entries[0].type.name, "PICTURE");
  EXPECT_EQ(entries[0].name.name, "Odd");
  EXPECT_EQ(entries[0].languageId, 0x0407);
  EXPECT_EQ(Bytes(entries[0].data, entries[0].data + entries[0].size), first);
  EXPECT_TRUE(entries[1].type.isOrdinal && entries[1].name.isOrdinal);
  EXPECT_EQ(entries[1].name.ordinal, templateName);
  // Reached only if the reader skips the one byte of padding after the first entry's three bytes
  // of data.
  EXPECT_EQ(Bytes(entries[1].data, entries[1].data + entries[1].size), second);
}

std::vector<Malformed> MalformedResourceFiles() {
  Bytes dialog = ResEntry(Ordinal(dialogType), Ordinal(templateName), SmallTemplate());
  Bytes good = ResFile({dialog});
  // The dialog's RESOURCEHEADER follows the opening entry: DataSize, then HeaderSize.
  const size_t dataSizeAt = OpeningEntry().size(), headerSizeAt = dataSizeAt + 4;
  std::vector<Malformed> cases;
  auto add = [&cases](const char* name, Bytes bytes) { cases.push_back({name, bytes}); };
  add("empty", {});
  add("opening_entry_cut", Bytes(good.begin(), good.begin() + dataSizeAt - 1));
  add("no_opening_entry", dialog);
  Bytes openingWithData = ResEntry(Ordinal(0), Ordinal(0), {1, 2, 3, 4});
  openingWithData.insert(openingWithData.end(), dialog.begin(), dialog.end());
  add("opening_entry_with_data", openingWithData);
  // The header needs 32 bytes: two sizes and two ordinals take 16, and 24 leaves 8 for the 16
  // bytes of fixed fields.
  add("header_size_below_its_fields", With32(good, headerSizeAt, 24));
  add("header_size_below_eight", With32(good, headerSizeAt, 4));
  add("header_size_past_the_end", With32(good, headerSizeAt, 0x7FFFFFF0));
  // The length of the whole file is more than can remain after the two headers.
  add("data_size_past_the_end", With32(good, dataSizeAt, static_cast<uint32_t>(good.size())));
  // Rounded up to a DWORD in 32 bits this size becomes 0, since 0xFFFFFFFF + 3 wraps to 2. A
  // reader that does so would take the entry for an empty one.
  add("data_size_wraps", With32(good, dataSizeAt, 0xFFFFFFFF));
  Bytes unterminated = ResFile({});
  Put32(unterminated, 0);
  // A header of 16 bytes is used up by the two sizes and the four letters. The bytes after it hold
  // no zero either, so a search for the terminator must stop at the header's end.
  Put32(unterminated, 16);
  for (char16_t unit : std::u16string(u"ABCD")) Put16(unterminated, unit);
  unterminated.resize(unterminated.size() + 32, 'x');
  add("name_without_terminator_in_its_header", unterminated);
  Bytes trailing = good;
  // Four bytes are too few for another header, and must not be dropped as if they were padding.
  Put32(trailing, 0);
  add("a_dword_after_the_last_entry", trailing);
  return cases;
}

class MalformedResourceFile : public ::testing::TestWithParam<Malformed> {};

TEST_P(MalformedResourceFile, FailsAndLeavesTheEntries) {
  // One marked entry stands in the list beforehand, so clearing it or adding to it before a
  // failure would show.
  std::vector<ResourceEntry> entries(1);
  entries[0].size = 77;
  const Bytes& bytes = GetParam().bytes;
  EXPECT_FALSE(winport::ReadResourceFile(bytes.data(), bytes.size(), entries));
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].size, 77u);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, MalformedResourceFile,
                         ::testing::ValuesIn(MalformedResourceFiles()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ResourceFile, LastEntryWithoutItsPaddingIsWhole) {
  Bytes res = ResFile({ResEntry(Ordinal(dialogType), Ordinal(templateName), {1, 2, 3, 4, 5})});
  // Five bytes of data carry three of padding; this removes exactly those, so the file ends with
  // the last data byte.
  res.resize(res.size() - 3);
  std::vector<ResourceEntry> entries;
  ASSERT_TRUE(winport::ReadResourceFile(res.data(), res.size(), entries));
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].size, 5u);
}

// ---- registered resources and DialogBoxParamA ----------------------------------------------

// What the generated source of Stackle's resources, linked into this program, registered
// before main: taken before any test registers other resources.
struct StartupResources : ::testing::Environment {
  // GoogleTest sets up its environments before the first test, so this sees the registration made
  // during static initialisation, whatever order the tests run in.
  void SetUp() override { found = winport::FindResourceData(dialogType, templateName, data, size); }
  // Static because the tests read the results without holding the environment object.
  static bool found;
  static const BYTE* data;
  static size_t size;
};
bool StartupResources::found = false;
const BYTE* StartupResources::data = nullptr;
size_t StartupResources::size = 0;
// Initialising this variable is what adds the environment, before main runs. GoogleTest owns the
// object from then on and deletes it.
[[maybe_unused]] ::testing::Environment* const startupResources =
    ::testing::AddGlobalTestEnvironment(new StartupResources);

TEST(ProgramResources, GeneratedSourceRegisteredTheCompiledTemplateBeforeMain) {
  ASSERT_TRUE(StartupResources::found);
  Bytes res = ReadBytes(STACKLE_RES);
  std::vector<ResourceEntry> entries = EntriesOf(res);
  const ResourceEntry& dialog = DialogEntry(entries);
  EXPECT_EQ(Bytes(StartupResources::data, StartupResources::data + StartupResources::size),
            Bytes(dialog.data, dialog.data + dialog.size));
}

// Registers a resource file for one test; the bytes live as long as the registration.
class RegisteredResources : public ::testing::Test {
 protected:
  void Register(Bytes bytes) {
    // The bytes move into the fixture before they are registered, because the registration refers
    // to them where they lie, as the pointer comparison in the next test shows.
    res = std::move(bytes);
    ASSERT_TRUE(winport::RegisterResources(res.data(), res.size()));
  }
  Bytes res;
};

TEST_F(RegisteredResources, FindsDataByTypeAndName) {
  Register(ReadBytes(KINETRO_RES));
  const BYTE* data = nullptr;
  size_t size = 0;
  ASSERT_TRUE(winport::FindResourceData(dialogType, templateName, data, size));
  std::vector<ResourceEntry> entries = EntriesOf(res);
  // Compares addresses, not contents: the lookup must hand back a pointer into the registered
  // file, not a copy.
  EXPECT_EQ(data, DialogEntry(entries).data);
  EXPECT_EQ(size, DialogEntry(entries).size);
  // Misses by one in the name, then by one in the type, so a match on either alone is not enough.
  EXPECT_FALSE(winport::FindResourceData(dialogType, templateName + 1, data, size));
  EXPECT_FALSE(winport::FindResourceData(dialogType - 1, templateName, data, size));
}

TEST_F(RegisteredResources, MalformedFileKeepsTheResourcesBefore) {
  Register(ReadBytes(KINETRO_RES));
  // The opening entry less its last byte, 31 bytes. It is passed directly and not through
  // Register, which would replace the good bytes that must still be found afterwards.
  Bytes broken = OpeningEntry();
  broken.pop_back();
  EXPECT_FALSE(winport::RegisterResources(broken.data(), broken.size()));
  const BYTE* data = nullptr;
  size_t size = 0;
  EXPECT_TRUE(winport::FindResourceData(dialogType, templateName, data, size));
}

TEST_F(RegisteredResources, NamedResourcesAreNotFoundByNumber) {
  // The name is the text "102", not the number. The test also relies on a new registration
  // replacing the one before, or the template 102 registered at startup would be found.
  Register(ResFile({ResEntry(Text(u"DIALOG"), Text(u"102"), SmallTemplate())}));
  const BYTE* data = nullptr;
  size_t size = 0;
  EXPECT_FALSE(winport::FindResourceData(dialogType, templateName, data, size));
}

TEST_F(RegisteredResources, LoadDialogTemplateParsesTheRegisteredTemplate) {
  Register(ReadBytes(STACKLE_RES));
  DialogTemplate dialog;
  ASSERT_TRUE(winport::LoadDialogTemplate(MAKEINTRESOURCE(templateName), dialog));
  EXPECT_EQ(dialog.caption, "Stackle");
  // The caption and the number of controls are enough here; the tests above check the template's
  // contents in full.
  EXPECT_EQ(dialog.controls.size(), stackleRows.size());
}

TEST_F(RegisteredResources, DialogBoxWithoutItsTemplateGivesMinusOne) {
  Register(ResFile({ResEntry(Ordinal(dialogType), Ordinal(101), SmallTemplate())}));
  // A null dialog procedure will do, since the call must fail before there is a dialog to send
  // messages to. The second call asks by a string name, which must fail the same way.
  EXPECT_EQ(DialogBoxParamA(nullptr, MAKEINTRESOURCE(templateName), nullptr, nullptr, 0), -1);
  EXPECT_EQ(DialogBoxParamA(nullptr, "STACKLE", nullptr, nullptr, 0), -1);
}

TEST_F(RegisteredResources, DialogBoxWithAnUnreadableTemplateGivesMinusOne) {
  Bytes cut = SmallTemplate();
  // Leaves 61 bytes, half of the creation data count gone. The entry around it is well formed, so
  // registering succeeds and only parsing fails. ResEntry pads with zeros, which would complete
  // the count, so the parser must be given the stated size and not the padded one.
  cut.pop_back();
  Register(ResFile({ResEntry(Ordinal(dialogType), Ordinal(templateName), cut)}));
  DialogTemplate dialog;
  EXPECT_FALSE(winport::LoadDialogTemplate(MAKEINTRESOURCE(templateName), dialog));
  EXPECT_EQ(DialogBoxParamA(nullptr, MAKEINTRESOURCE(templateName), nullptr, nullptr, 0), -1);
}

}  // namespace
