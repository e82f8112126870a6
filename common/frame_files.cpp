#include "frame_files.h"

#include <windows.h>

namespace {

struct FileIdentity {
  DWORD volume;
  DWORD indexHigh;
  DWORD indexLow;
};

// Asks for the file's identity without reading it, so that a file held by another program
// still answers. False when there is no such file.
bool IdentifyFile(const char* name, FileIdentity& identity) {
  HANDLE file = CreateFileA(name, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION info;
  bool known = GetFileInformationByHandle(file, &info) != 0;
  CloseHandle(file);
  if (known) identity = {info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
  return known;
}

bool IsSameFile(const FileIdentity& a, const FileIdentity& b) {
  return a.volume == b.volume && a.indexHigh == b.indexHigh && a.indexLow == b.indexLow;
}

bool IsThatFile(const char* name, const FileIdentity& output) {
  FileIdentity frame;
  return IdentifyFile(name, frame) && IsSameFile(frame, output);
}

}  // namespace

bool OutputIsAFrame(const FrameSequence& sequence, int count, const char* outputName) {
  FileIdentity output;
  if (!IdentifyFile(outputName, output)) return false;  // a new file can't be a frame
  if (IsThatFile(sequence.firstName, output)) return true;
  char name[frameNameBuffer];
  for (int offset = 0; offset < count; ++offset) {
    BuildFrameName(sequence, offset, name);
    if (IsThatFile(name, output)) return true;
  }
  return false;
}
