// Progress on a terminal, where the Linux programs have one. The run's age is taken from the
// process's own start, so that a start the system held up counts as it does for the person
// waiting; it is read once, and each frame costs one clock reading.
#include "frame_progress.h"

#include "process_globals.h"

#include <cstdio>
#include <ctime>
#include <string>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

const double shownAfterSeconds = 1.0;    // a shorter run never shows the line
const double refreshSeconds = 0.1;       // the line changes at most this often

bool lineShown = false;

double Now(clockid_t clock) {
  timespec now{};
  clock_gettime(clock, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// Seconds since boot at which this process started (field 22 of /proc/self/stat, in clock
// ticks); the moment of the first call where /proc cannot be read.
double ProcessStart() {
  FILE* stat = std::fopen("/proc/self/stat", "r");
  if (stat == nullptr) return Now(CLOCK_BOOTTIME);
  char buffer[1024];
  size_t got = std::fread(buffer, 1, sizeof buffer - 1, stat);
  std::fclose(stat);
  buffer[got] = '\0';
  std::string fields(buffer);
  size_t at = fields.rfind(')');  // the program's name may hold blanks and parentheses
  unsigned long long ticks = 0;
  if (at == std::string::npos ||
      std::sscanf(fields.c_str() + at + 1,
                  " %*s %*s %*s %*s %*s %*s %*s %*s %*s %*s %*s %*s %*s %*s %*s %*s %*s %*s %*s %llu",
                  &ticks) != 1) {
    return Now(CLOCK_BOOTTIME);
  }
  return static_cast<double>(ticks) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

bool OnTerminal() {
  static const bool terminal = isatty(STDERR_FILENO) == 1;
  return terminal;
}

void WriteAll(const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    ssize_t put = write(STDERR_FILENO, text.data() + done, text.size() - done);
    if (put <= 0) return;
    done += static_cast<size_t>(put);
  }
}

// One line that never wraps: a wrapped line could not be taken back by a carriage return.
std::string FittedLine(std::string line) {
  winsize size{};
  if (ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 1 &&
      line.size() >= size.ws_col) {
    line.resize(size.ws_col - 1);
  }
  return line;
}

}  // namespace

void ShowFrameProgress(int done, int count, const char* name) {
  if (mainDialog != nullptr || !OnTerminal()) return;
  static const double started = ProcessStart();
  static double lastShown = 0;
  double now = Now(CLOCK_BOOTTIME);
  if (now - started < shownAfterSeconds || now - lastShown < refreshSeconds) return;
  lastShown = now;
  std::string line = std::string(programName) + ": " + std::to_string(done) + " of " +
                     std::to_string(count) + " frames done, reading " + name;
  WriteAll("\r" + FittedLine(line) + "\x1b[K");  // the rest of a longer former line erased
  lineShown = true;
}

void EndFrameProgress() {
  if (!lineShown) return;
  WriteAll("\r\x1b[K");
  lineShown = false;
}
