// A display that answers but that Qt cannot open: a Wayland socket with no Qt platform for it,
// an X server that refuses us. Each program says so in one line and goes on as without a
// display: every box on standard error, status 0, the output as a run without a display writes it.
#include "support/test_support.h"
#include "support/process.h"

#include <QDir>
#include <QLibraryInfo>
#include <QStringList>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// A socket that accepts connections and never speaks: what a compositor's socket is to a client
// that has no platform to talk to it with.
class ListeningSocket {
 public:
  explicit ListeningSocket(const std::string& path) {
    fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    listening = fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                listen(fd, 16) == 0;
  }
  ~ListeningSocket() {
    if (fd >= 0) close(fd);
  }
  bool listening = false;

 private:
  int fd = -1;
};

bool QtHasWaylandPlatform() {
  QDir platforms(QLibraryInfo::path(QLibraryInfo::PluginsPath) + "/platforms");
  return !platforms.entryList(QStringList{"libqwayland*"}, QDir::Files).isEmpty();
}

struct ProgramRun {
  const char* program;
  std::vector<std::string> arguments;  // empty: the dialog
  const char* output;
};

const ProgramRun runs[] = {
    {"stackle", {"3", "shot00.bmp", "out.bmp"}, "out.bmp"},
    {"kinetro", {"3", "10", "shot00.bmp", "out.avi"}, "out.avi"},
    {"stackle", {}, nullptr},
    {"kinetro", {}, nullptr},
};

std::string Caption(const ProgramRun& run) {
  std::string name = run.program;
  name[0] = static_cast<char>(name[0] - 'a' + 'A');
  return name;
}

class UnusableDisplay : public testing::Test {
 protected:
  void SetUp() override {
    for (const char* frame : {"shot00.bmp", "shot01.bmp", "shot02.bmp"}) {
      WriteBytes(dir.Path(frame), MakeBmp(BmpShape{6, 4}));
    }
  }

  // Runs each program with the environment; its first line must start with reason and hold
  // detail, and what follows be exactly what a run without a display writes.
  void ExpectOneLineAndHeadless(const std::vector<std::string>& environment,
                                const std::string& reason, const std::string& detail) {
    for (const ProgramRun& run : runs) {
      std::string what = std::string(run.program) + (run.output ? " with arguments" : " alone");
      ProcessResult headless = RunProgram(run.program, run.arguments, dir.Root());
      Bytes expected = run.output ? ReadBytes(dir.Path(run.output)) : Bytes();
      if (run.output) unlink(dir.Path(run.output).c_str());
      ProcessResult result = RunProgram(run.program, run.arguments, dir.Root(), environment);
      std::string prefix = Caption(run) + ": " + (run.output ? "" : "the dialog cannot be opened: ");
      EXPECT_EQ(result.exitStatus, 0) << what;
      EXPECT_EQ(result.standardOutput, "") << what;
      size_t lineEnd = result.standardError.find('\n');
      ASSERT_NE(lineEnd, std::string::npos) << what << ": nothing said";
      std::string line = result.standardError.substr(0, lineEnd);
      EXPECT_EQ(line.rfind(prefix + reason, 0), 0u) << what << ": " << line;
      EXPECT_NE(line.find(detail), std::string::npos) << what << ": " << line;
      std::string rest = result.standardError.substr(lineEnd + 1);
      if (run.output) {
        EXPECT_EQ(rest, headless.standardError) << what;
        EXPECT_EQ(ReadBytes(dir.Path(run.output)), expected) << what;
      } else {
        EXPECT_EQ(rest, "") << what << ": one line";
      }
    }
  }

  TempDir dir;
};

TEST_F(UnusableDisplay, WaylandSocketWithoutQtsWaylandPlatformIsOneLineThenHeadless) {
  if (QtHasWaylandPlatform()) GTEST_SKIP() << "Qt's Wayland platform is installed";
  TempDir runtime;
  ListeningSocket compositor(runtime.Path("wayland-7"));
  ASSERT_TRUE(compositor.listening);
  std::vector<std::string> wayland = {"XDG_RUNTIME_DIR=" + runtime.Root(),
                                      "WAYLAND_DISPLAY=wayland-7"};
  const char reason[] = "Qt cannot open the display: ";
  ExpectOneLineAndHeadless(wayland, reason, "\"wayland\"");
  wayland.push_back("QT_QPA_PLATFORM=wayland");
  ExpectOneLineAndHeadless(wayland, reason, "\"wayland\"");
  wayland.back() = "WAYLAND_DISPLAY=" + runtime.Path("wayland-7");  // by its full path
  ExpectOneLineAndHeadless(wayland, reason, "\"wayland\"");
}

// The test runs on a display whose server wants a cookie (xvfb-run's); the programs get none.
TEST_F(UnusableDisplay, XServerThatRefusesTheConnectionIsOneLineThenHeadless) {
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || display[0] == '\0') GTEST_SKIP() << "no X server to refuse us";
  WriteBytes(dir.Path("no_cookie"), Bytes());
  std::vector<std::string> refused = {std::string("DISPLAY=") + display,
                                      "XAUTHORITY=" + dir.Path("no_cookie")};
  ExpectOneLineAndHeadless(refused,
                           std::string("the display ") + display + " refuses the connection: ",
                           "uthori");
}

}  // namespace
