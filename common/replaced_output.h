// The output of a run is written under a temporary name beside it and takes the output's name
// in one step, only once it holds a valid file that has reached the disk: a run that fails, is
// ended by a signal or is killed leaves the output name as it was. A replaced output keeps what
// the file had (owner, group, permissions, ACLs, extended attributes), and the temporary file is
// never readable wider than the output.
#pragma once

#include "file_handle.h"

#include <windows.h>

// Room for a name as the platform resolves it, links followed, with the temporary suffix.
const int outputPathBuffer = 4096;

class ReplacedOutput {
 public:
  ReplacedOutput() = default;
  ~ReplacedOutput();  // a temporary file that never took the output's place is deleted
  ReplacedOutput(const ReplacedOutput&) = delete;
  ReplacedOutput& operator=(const ReplacedOutput&) = delete;

  // Checks that the output name can be written, as creating it would, and creates the file the
  // run writes, open for writing without sharing: a new temporary file beside the file the name
  // leads to, with that file's permissions, or the output itself when it is a device.
  // Temporary files of runs that are no longer alive are deleted on the way. INVALID_HANDLE_VALUE
  // when the output cannot be written; nothing has been created then.
  HANDLE Create(const char* outputName);

  // The name of the file Create made, for a library that opens files by name.
  const char* WrittenName() const { return written; }

  // Hides the temporary file where the platform hides files by an attribute (a created file
  // takes its model's). Called once whatever writes it has opened it: Windows refuses to
  // create anew over a hidden file, as a library that opens by name does.
  void Hide() const;

  // Brings the written file's data to the disk, through a handle that writes it, or by its name
  // once whatever wrote it has closed it; true for a device, false when the data did not get
  // there.
  bool Flush(HANDLE file) const;
  bool FlushByName() const;

  // Moves the written file, closed by now, over the output; false when it cannot, and the
  // temporary file is deleted then.
  bool Replace();

 private:
  HANDLE CreateBeside(const char* path, HANDLE model);
  void DeleteLeftoversAfter(const char* path, int taken) const;

  FileHandle held;                     // an existing output, held alone until it is replaced
  bool temporary = false;              // written holds a temporary file not yet moved
  char target[outputPathBuffer] = "";  // the name replaced: the output, or what its link names
  char written[outputPathBuffer] = "";
};
