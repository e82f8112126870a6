// Hooks for tests only: the programs never include this header. DialogBoxFromTemplate, the box
// and chooser handlers' setters and the call trace's are in the library winport_test_seams
// (user/dialog_box_seam.cpp, user/test_handler_seams.cpp, kernel/call_trace_seam_setters.cpp),
// which tests link and programs do not; the other hooks read or set a counter or a switch the
// calls themselves keep, so they stay in winport beside those calls, each marked as a test seam.
#pragma once

#include <windows.h>
#include <commdlg.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace winport {

struct DialogTemplate;

// Runs a dialog from a template record as DialogBoxParamA runs one from the resources: modally,
// with the backend of the process; EndDialog's value, or -1 when it cannot be created.
INT_PTR DialogBoxFromTemplate(const DialogTemplate& dialog, HWND owner, DLGPROC procedure,
                              LPARAM parameter);

// Receives every MessageBoxA call instead of the screen or standard error and gives its
// result; an empty function restores the real boxes.
using MessageBoxHandler = std::function<int(HWND owner, const char* text, const char* caption,
                                            UINT style)>;
void SetMessageBoxHandler(MessageBoxHandler handler);

// Receives every GetOpenFileNameA (save false) and GetSaveFileNameA (save true) whose record is
// accepted, instead of the chooser: true with the chosen name, as if the user had typed it, or
// false for a cancelled chooser. The name then goes where the chooser's would: the default
// extension, the size check, the record's buffer. An empty function restores the choosers.
using ChooserHandler = std::function<bool(const OPENFILENAMEA& request, bool save,
                                          std::string& chosen)>;
void SetChooserHandler(ChooserHandler handler);

// Appends the name of every AVIFile call, LoadImageA and DeleteObject to record, in order,
// until called with null.
void SetCallTrace(std::vector<std::string>* record);

// Appends every CreateFileA that reads or writes, and every ReadFile, WriteFile,
// FlushFileBuffers and CloseHandle of such a file, as "ReadFile shot07.bmp 14" (the file's name
// without its folder, the byte count asked for), and every DeleteFileA of a name that exists,
// MoveFileExA and ReplaceFileA with the names it was given, as
// "MoveFileExA .strip.bmp.part1 strip.bmp"
// (without their folders; ReplaceFileA's replacement first, as MoveFileExA's moved file), until
// called with null.
void SetFileTrace(std::vector<std::string>* record);

// Calls hook with each entry SetFileTrace records, as the call is made: a ReadFile's before
// any byte is read. An empty function ends it.
void SetFileCallHook(std::function<void(const std::string& entry)> hook);

// Makes every read lease CreateFileA asks for be refused, as the kernel refuses one on another
// user's file or on a file system without leases, until called with false: the reader then
// goes on unleased.
void SetLeasesRefused(bool refused);

// How many times the file calls (CreateFileA, GetFileSize, GetFileInformationByHandle,
// GetFileType) have asked the system for a file's status since the process began.
uint64_t FileStatusQueries();

// How many DIB sections have taken the pixel buffer of a deleted section of their size since the
// process began.
uint64_t ReusedPixelBuffers();

// Makes the named call (one of those traced) fail from now on; an empty name ends it.
void SetFailingCall(const std::string& name);

}  // namespace winport
