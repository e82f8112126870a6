// Runs a program of the build as a process, without a display, and keeps what it wrote.
#pragma once

#include <functional>
#include <future>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

struct ProcessResult {
  int exitStatus = -1;  // -1: it did not exit normally
  bool timedOut = false;
  bool killed = false;  // by ProcessOptions::killWhen
  int signal = 0;       // the signal that ended it, 0 when it exited
  std::string standardOutput;
  std::string standardError;
};

// How the child's standard streams are set up, and how long it may take.
struct ProcessOptions {
  std::vector<int> closedDescriptors;  // of 0, 1 and 2: closed in the child
  bool unreadStandardError = false;   // standard error a pipe whose reader has gone
  int timeoutSeconds = 60;            // then the child is killed and timedOut set
  // Standard error a pseudo-terminal in raw mode, so that its bytes arrive as written; they
  // are kept in standardError.
  bool terminalStandardError = false;
  int terminalColumns = 0;  // that terminal's width; 0: a terminal of no known size
  // The child stopped as soon as it has started, for this long, then continued: a start that
  // a busy system held up, which makes a short run a long one from the user's side.
  int heldMilliseconds = 0;
  // Resource limits (RLIMIT_AS, RLIMIT_NOFILE...) set on the child before the program runs,
  // each as its soft and hard limit.
  std::vector<std::pair<int, unsigned long>> limits;
  // Asked about every millisecond while the child runs; once it answers true the child is
  // sent killSignal, as a user or the system may end a run at any point.
  std::function<bool()> killWhen;
  int killSignal = 9;  // SIGKILL
};

// Runs program (a file in the build's bin folder, or a full path) in folder with the arguments and extra
// environment entries ("NAME=value"); DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM are removed.
ProcessResult RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                         const std::string& folder,
                         const std::vector<std::string>& environment = {},
                         const ProcessOptions& options = {});

std::string ProgramPath(const std::string& program);

// Runs body in a forked copy of this process, which then exits with body's result: another
// process for a test that needs no program file, running while the test goes on. -1 when no
// process could be made.
pid_t ForkRunning(const std::function<int()>& body);

// The number of a process that has ended and been reaped: a leftover's writer that is gone.
pid_t EndedProcessNumber();

// Waits for a child ForkRunning made and gives its wait status (WIFEXITED, WTERMSIG...); -1
// when there is no such child.
int WaitForChild(pid_t child);

// Another program writing "TORN" into a frame in place, the same size, as a writer that ignores
// the frame's sharing may on Linux. Start runs it: to its end, where the reader holds no lease;
// where the reader holds one, in the background until the kernel shows the writer waiting for
// that lease, so that the reader goes on while the writer is held back.
class FrameRewriter {
 public:
  FrameRewriter(const std::string& folder, const std::string& frame);
  ~FrameRewriter();
  FrameRewriter(const FrameRewriter&) = delete;
  FrameRewriter& operator=(const FrameRewriter&) = delete;
  void Start(bool leased);
  // Waits for the writer; true when it ran once and rewrote the frame, a leased reader's writer
  // only after it was seen waiting for the reader's lease.
  bool Finish();

 private:
  std::string folder;
  std::string frame;
  int runs = 0;
  bool sawLeaseBreak = false;
  std::future<ProcessResult> writer;  // the background writer of a leased reader
};
