// The output of a run is written under a temporary name beside it and takes the output's name
// in one step, only once it holds a valid file that has reached the disk: a run that fails, is
// ended by a signal or is killed leaves the output name as it was. A replaced output keeps what
// the file had (owner, group, permissions, ACLs, extended attributes), and the temporary file is
// never readable wider than the output.
//
// The temporary's name carries the number of the process that writes it, so no other live run
// ever makes a file of that name, and a leftover is a dead run's only when no process of its
// number is alive: no run takes another's file for a leftover, whether that one is being
// written, closed, flushed or moved. Runs into one output never hold it, so they all complete
// and the last to finish wins.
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
  // run writes: a new temporary file beside the file the name leads to, with that file's
  // permissions, or the output itself when it is a device. The file is open for writing,
  // shared for reading and writing with a library that opens it by name, and this object
  // holds it until Replace or its end: the caller writes through the handle and never closes
  // it. Temporary files of dead runs are deleted on the way. INVALID_HANDLE_VALUE when the
  // output cannot be written; nothing has been created then.
  HANDLE Create(const char* outputName);

  // The name of the file Create made, for a library that opens files by name.
  const char* WrittenName() const { return written; }

  // Hides the temporary file where the platform hides files by an attribute (a created file
  // takes its model's). Called once whatever writes it has opened it: Windows refuses to
  // create anew over a hidden file, as a library that opens by name does.
  void Hide() const;

  // Brings the written file's data to the disk, whichever handle wrote them; true for a
  // device, false when the data did not get there.
  bool Flush() const;

  // Closes the written file and moves it over the output; false when it cannot, and the
  // temporary file is deleted then.
  bool Replace();

 private:
  HANDLE CreateBeside(const char* path, HANDLE model);
  void FollowMovedFolder();
  void DeleteLeftovers(const char* path, DWORD taken) const;

  FileHandle file;                     // the written file, from its creation to Replace
  bool temporary = false;              // written holds a temporary file not yet moved
  bool replaces = false;               // an output existed to be replaced
  char target[outputPathBuffer] = "";  // the name replaced: the output, or what its link names
  char written[outputPathBuffer] = "";
};
