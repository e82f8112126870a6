// Both programs as processes at the limits: eight runs at once into one output, fresh or
// existing, with the output's name watched throughout and runs killed at random moments; memory
// and descriptors running out; an output name as long as the file system takes.
#include "support/avi_movies.h"
#include "support/process.h"
#include "support/programs.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <future>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <tuple>
#include <vector>

namespace {

const int runsAtOnce = 8;

off_t SizeOf(const std::string& path) {
  struct stat status;
  return stat(path.c_str(), &status) == 0 ? status.st_size : -1;
}

// The sizes a name shows while it is watched, -1 for no file, sampled as fast as stat answers.
class SizeWatcher {
 public:
  explicit SizeWatcher(std::string path) : path(std::move(path)) {
    watcher = std::thread([this] {
      while (!stopped) {
        off_t size = SizeOf(this->path);
        std::lock_guard<std::mutex> hold(lock);
        sizes.insert(size);
      }
    });
  }
  ~SizeWatcher() { Stop(); }
  SizeWatcher(const SizeWatcher&) = delete;
  SizeWatcher& operator=(const SizeWatcher&) = delete;
  std::set<off_t> Stop() {
    stopped = true;
    if (watcher.joinable()) watcher.join();
    return sizes;
  }

 private:
  std::string path;
  std::atomic<bool> stopped{false};
  std::mutex lock;
  std::set<off_t> sizes;
  std::thread watcher;
};

class RunsIntoOneOutput : public testing::TestWithParam<std::tuple<Program, bool>> {
 protected:
  void SetUp() override {
    WriteFrames(dir, frames, BmpShape{320, 240});
    ProcessResult alone = RunProgram(program.name, Arguments("alone" + Extension()), dir.Root());
    ASSERT_EQ(alone.standardError, program.Done());
    whole = ReadBytes(dir.Path("alone" + Extension()));
    if (existing) WriteBytes(Output(), previous);
  }
  std::string Extension() const {
    const std::string output = program.output;
    return output.substr(output.rfind('.'));
  }
  std::string Output() const { return dir.Path(program.output); }
  std::vector<std::string> Arguments(const std::string& output) const {
    return program.Arguments(frames, FrameName(0), output);
  }
  // Sizes the name may show: the previous file's, a whole output's, and none before there was
  // an output.
  std::set<off_t> AllowedSizes() const {
    std::set<off_t> allowed{static_cast<off_t>(whole.size())};
    allowed.insert(existing ? static_cast<off_t>(previous.size()) : -1);
    return allowed;
  }
  // runsAtOnce runs into the output at once, each killed with SIGKILL when killAfter (from its
  // start) says so, never when it is zero.
  std::vector<ProcessResult> RunAtOnce(const std::vector<std::chrono::microseconds>& killAfter) {
    std::vector<std::future<ProcessResult>> runs;
    for (std::chrono::microseconds after : killAfter) {
      runs.push_back(std::async(std::launch::async, [this, after] {
        ProcessOptions options;
        auto start = std::chrono::steady_clock::now();
        if (after.count() > 0) {
          options.killWhen = [start, after] {
            return std::chrono::steady_clock::now() - start >= after;
          };
        }
        return RunProgram(program.name, Arguments(program.output), dir.Root(), {}, options);
      }));
    }
    std::vector<ProcessResult> results;
    for (auto& run : runs) results.push_back(run.get());
    return results;
  }

  const Program& program = std::get<0>(GetParam());
  const bool existing = std::get<1>(GetParam());
  const int frames = 12;
  const Bytes previous = Bytes(777, 'p');
  Bytes whole;
  TempDir dir;
};

// Every run completes and the last to finish wins; the name only ever holds the previous file
// or a whole output, and no temporary file stays.
TEST_P(RunsIntoOneOutput, AllCompleteAndTheNameOnlyEverHoldsAWholeFile) {
  for (int round = 0; round < 5; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    SizeWatcher watcher(Output());
    std::vector<ProcessResult> results =
        RunAtOnce(std::vector<std::chrono::microseconds>(runsAtOnce));
    std::set<off_t> seen = watcher.Stop();
    for (const ProcessResult& result : results) {
      EXPECT_EQ(result.standardError, program.Done());
    }
    for (off_t size : seen) EXPECT_EQ(AllowedSizes().count(size), 1u) << "seen: " << size;
    EXPECT_EQ(ReadBytes(Output()), whole);
    EXPECT_EQ(TemporariesIn(dir.Root(), program.output), std::vector<std::string>{});
  }
}

// Runs killed with SIGKILL at random moments among others: at every moment, and after, the name
// holds the previous file, nothing, or a whole output; the next run deletes what the dead left.
TEST_P(RunsIntoOneOutput, KilledAtRandomMomentsLeaveThePreviousFileNothingOrAWholeOne) {
  std::mt19937 random(std::random_device{}());
  std::uniform_int_distribution<int> microseconds(1, 40000);
  for (int round = 0; round < 8; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    std::vector<std::chrono::microseconds> killAfter;
    for (int run = 0; run < runsAtOnce; ++run) {
      killAfter.push_back(std::chrono::microseconds(run % 4 == 3 ? 0 : microseconds(random)));
    }
    SizeWatcher watcher(Output());
    std::vector<ProcessResult> results = RunAtOnce(killAfter);
    std::set<off_t> seen = watcher.Stop();
    for (size_t run = 0; run < results.size(); ++run) {
      if (!results[run].killed) {
        EXPECT_EQ(results[run].standardError, program.Done()) << run;
      }
    }
    for (off_t size : seen) EXPECT_EQ(AllowedSizes().count(size), 1u) << "seen: " << size;
    Bytes now = ReadBytes(Output());
    EXPECT_TRUE(now == whole || (existing ? now == previous : !Exists(Output())))
        << now.size() << " bytes";
  }
  ProcessResult next = RunProgram(program.name, Arguments(program.output), dir.Root());
  EXPECT_EQ(next.standardError, program.Done());
  EXPECT_EQ(ReadBytes(Output()), whole);
  EXPECT_EQ(TemporariesIn(dir.Root(), program.output), std::vector<std::string>{})
      << "a dead run's file stays";
}

INSTANTIATE_TEST_SUITE_P(
    FreshAndExisting, RunsIntoOneOutput,
    testing::Combine(testing::ValuesIn(programs), testing::Bool()),
    [](const testing::TestParamInfo<std::tuple<Program, bool>>& info) {
      return std::string(std::get<0>(info.param).name) +
             (std::get<1>(info.param) ? "_existing" : "_fresh");
    });

struct LimitCase {
  const char* name;
  int resource;
  // From one too small for any run to one that suffices; the smallest may be too small for the
  // system's loader to start the program at all.
  std::vector<unsigned long> limits;
};

void PrintTo(const LimitCase& limit, std::ostream* out) { *out << limit.name; }

class LimitedRuns : public testing::TestWithParam<std::tuple<Program, LimitCase>> {};

// Memory or descriptors running out are a failed write: the run ends with one warning and its
// exit status, never by a signal; the previous output stays and no temporary file is left. A
// run that has enough says "Done." with the whole output: never a movie of fewer frames.
TEST_P(LimitedRuns, AreAFailedWriteThatLeavesThePreviousOutput) {
  const auto& [program, limit] = GetParam();
#if defined(__SANITIZE_ADDRESS__)
  if (limit.resource == RLIMIT_AS) {
    GTEST_SKIP() << "AddressSanitizer reserves more address space than any such limit";
  }
#endif
  TempDir dir;
  const int frames = 6;
  WriteFrames(dir, frames, BmpShape{1920, 1080});
  const std::string output = dir.Path(program.output);
  ASSERT_EQ(RunProgram(program.name, program.Arguments(frames, FrameName(0), program.output),
                       dir.Root())
                .standardError,
            program.Done());
  const Bytes whole = ReadBytes(output);
  const Bytes previous(555, 'p');
  const std::string warning = std::string(program.caption) + ": warning: ";
  int failed = 0, done = 0;
  for (unsigned long value : limit.limits) {
    SCOPED_TRACE(std::to_string(value));
    WriteBytes(output, previous);
    ProcessOptions options;
    options.limits = {{limit.resource, value}};
    ProcessResult result = RunProgram(
        program.name, program.Arguments(frames, FrameName(0), program.output), dir.Root(), {},
        options);
    if (result.standardError.find("error while loading shared libraries") != std::string::npos) {
      continue;  // too little for the system's loader to start any program
    }
    EXPECT_EQ(result.signal, 0) << result.standardError;
    EXPECT_EQ(result.exitStatus, 0) << result.standardError;
    if (result.standardError == program.Done()) {
      ++done;
      EXPECT_EQ(ReadBytes(output), whole);
    } else {
      ++failed;
      EXPECT_EQ(result.standardError.rfind(warning, 0), 0u) << result.standardError;
      EXPECT_EQ(ReadBytes(output), previous) << result.standardError;
    }
    EXPECT_EQ(TemporariesIn(dir.Root(), program.output), std::vector<std::string>{});
  }
  EXPECT_GT(failed, 0) << "no limit was too small";
  EXPECT_GT(done, 0) << "no limit sufficed";
}

// Virtual memory from 7 MiB to 40 MiB, in steps of 128 KiB where a run of full-HD frames
// stops fitting: a fault may show in a window of a few hundred KiB alone.
std::vector<unsigned long> MemoryLimits() {
  std::vector<unsigned long> limits{7ul << 20, 9ul << 20};
  for (unsigned long kib = 10 << 10; kib < 15 << 10; kib += 128) limits.push_back(kib << 10);
  limits.push_back(20ul << 20);
  limits.push_back(40ul << 20);
  return limits;
}

const LimitCase limitCases[] = {
    {"memory", RLIMIT_AS, MemoryLimits()},
    // Descriptors beyond the standard three, one at a time.
    {"descriptors", RLIMIT_NOFILE, {4, 5, 6, 7, 8, 9, 12}},
};

INSTANTIATE_TEST_SUITE_P(
    MemoryAndDescriptors, LimitedRuns,
    testing::Combine(testing::ValuesIn(programs), testing::ValuesIn(limitCases)),
    [](const testing::TestParamInfo<std::tuple<Program, LimitCase>>& info) {
      return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
    });

class LongNames : public testing::TestWithParam<Program> {};

// A name of 255 bytes, the most a file name may have on Linux's file systems: the run writes
// it, its temporary's name cut to fit beside it.
TEST_P(LongNames, AnOutputNameOfTheLongestTheFileSystemTakesIsWritten) {
  TempDir dir;
  WriteFrames(dir, 2, BmpShape{});
  const std::string name = GetParam().output;
  const std::string extension = name.substr(name.rfind('.'));
  const std::string output = std::string(251, 'n') + extension;
  ASSERT_EQ(output.size(), 255u);
  ProcessResult result =
      RunProgram(GetParam().name, GetParam().Arguments(2, FrameName(0), output), dir.Root());
  EXPECT_EQ(result.standardError, GetParam().Done());
  EXPECT_GT(SizeOf(dir.Path(output)), 0);
  std::vector<std::string> names = NamesIn(dir.Root());
  EXPECT_EQ(names.size(), 3u) << "a temporary file stays";
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, LongNames, testing::ValuesIn(programs), ProgramName);

}  // namespace
