#include "frame_files.h"

#include "file_handle.h"

namespace {

bool IsThatFile(const char* name, const FileState& output) {
  FileState frame;
  return ReadFileStateByName(name, frame) && IsSameFile(frame, output);
}

}  // namespace

bool ReadFileState(HANDLE file, FileState& state) {
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(file, &info)) return false;
  state = {info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow,
           info.nFileSizeHigh,        info.nFileSizeLow,   info.ftLastWriteTime};
  return true;
}

bool ReadFileStateByName(const char* name, FileState& state) {
  FileHandle file(CreateFileA(name, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  return file.IsOpen() && ReadFileState(file.Get(), state);
}

bool IsSameFile(const FileState& a, const FileState& b) {
  return a.volume == b.volume && a.indexHigh == b.indexHigh && a.indexLow == b.indexLow;
}

bool IsUnchanged(const FileState& before, const FileState& after) {
  return IsSameFile(before, after) && before.sizeHigh == after.sizeHigh &&
         before.sizeLow == after.sizeLow &&
         before.lastWrite.dwLowDateTime == after.lastWrite.dwLowDateTime &&
         before.lastWrite.dwHighDateTime == after.lastWrite.dwHighDateTime;
}

bool OutputIsAFrame(const FrameSequence& sequence, int count, const char* outputName) {
  FileState output;
  if (!ReadFileStateByName(outputName, output)) return false;  // a new file can't be a frame
  if (IsThatFile(sequence.firstName, output)) return true;
  char name[frameNameBuffer];
  for (int offset = 0; offset < count; ++offset) {
    BuildFrameName(sequence, offset, name);
    if (IsThatFile(name, output)) return true;
  }
  return false;
}
