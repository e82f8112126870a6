// Compiled against the real Windows headers: the sizes and offsets winport promises for the
// records our programs read and write must be the platform's own.
#include <windows.h>
#include <commdlg.h>

#include <cstddef>

// Stops the build when a record size, field offset or constant differs from the expected number;
// the checks are all static_asserts, so nothing here has to run.
static_assert(sizeof(BITMAPFILEHEADER) == 14, "BITMAPFILEHEADER");
// Two-byte packing puts bfSize straight after the 2-byte bfType; natural alignment would move it
// to 4 and grow the header to 16 bytes.
static_assert(offsetof(BITMAPFILEHEADER, bfSize) == 2, "bfSize");
static_assert(offsetof(BITMAPFILEHEADER, bfOffBits) == 10, "bfOffBits");
static_assert(sizeof(BITMAPINFOHEADER) == 40, "BITMAPINFOHEADER");
static_assert(offsetof(BITMAPINFOHEADER, biBitCount) == 14, "biBitCount");
static_assert(offsetof(BITMAPINFOHEADER, biClrImportant) == 36, "biClrImportant");
static_assert(sizeof(RECT) == 16, "RECT");
static_assert(sizeof(BY_HANDLE_FILE_INFORMATION) == 52, "BY_HANDLE_FILE_INFORMATION");
static_assert(MB_ICONWARNING == 0x30 && MB_OK == 0, "message box styles");
static_assert(GENERIC_READ == 0x80000000u && GENERIC_WRITE == 0x40000000u, "access");
static_assert(CREATE_ALWAYS == 2 && OPEN_EXISTING == 3, "dispositions");
// Holds only with 4-byte pointers, so this compiles for 32-bit targets alone.
static_assert(sizeof(OPENFILENAMEA) == 88, "OPENFILENAMEA");
// The older, shorter record ends after lpTemplateName: 72 + 4 = 76, leaving 12 bytes for the three
// later fields.
static_assert(offsetof(OPENFILENAMEA, lpTemplateName) + sizeof(LPCSTR) == 76, "its first form");
static_assert(offsetof(OPENFILENAMEA, Flags) == 52 && offsetof(OPENFILENAMEA, nFileOffset) == 56,
              "Flags, nFileOffset");
// The flags are separate bits: 0x1000 + 0x800 + 4 = 0x1804, and 4 + 2 = 6.
static_assert((OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY) == 0x1804 &&
                  (OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT) == 6 && OFN_NOCHANGEDIR == 8,
              "chooser flags");
static_assert(FNERR_BUFFERTOOSMALL == 0x3003 && CDERR_STRUCTSIZE == 1, "chooser errors");
