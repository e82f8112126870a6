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

// More runs at once than any count of temporary numbers would allow: each takes its process's.
TEST(ManyRunsIntoOneOutput, AHundredAndTenAtOnceAllComplete) {
  TempDir dir;
  WriteFrames(dir, 2, BmpShape{});
  for (const Program* program : {&stackle, &kinetro}) {
    SCOPED_TRACE(program->name);
    std::vector<std::future<ProcessResult>> runs;
    for (int run = 0; run < 110; ++run) {
      runs.push_back(std::async(std::launch::async, [program, &dir] {
        return RunProgram(program->name, program->Arguments(2, FrameName(0), program->output),
                          dir.Root());
      }));
    }
    int done = 0;
    for (auto& run : runs) done += run.get().standardError == program->Done();
    EXPECT_EQ(done, 110);
    EXPECT_EQ(TemporariesIn(dir.Root(), program->output), std::vector<std::string>{});
  }
}

INSTANTIATE_TEST_SUITE_P(
    FreshAndExisting, RunsIntoOneOutput,
    testing::Combine(testing::ValuesIn(programs), testing::Bool()),
    [](const testing::TestParamInfo<std::tuple<Program, bool>>& info) {
      return std::string(std::get<0>(info.param).name) +
             (std::get<1>(info.param) ? "_existing" : "_fresh");
    });

// A run of a program under one resource limit, set on the child, over frames in a folder whose
// output holds a previous file; every outcome is checked as it comes.
class LimitedRun {
 public:
  enum class Outcome { Done, Failed, NotStarted };

  explicit LimitedRun(const Program& program) : program(program) {
    WriteFrames(dir, frames, BmpShape{1920, 1080});
    EXPECT_EQ(Run({}).standardError, program.Done());
    whole = ReadBytes(Output());
  }

  // Memory or descriptors running out are a failed write: the run ends with one warning and
  // its exit status, never by a signal; the previous output stays and no temporary file is
  // left. A run that has enough says "Done." with the whole output: never a movie of fewer
  // frames.
  Outcome Under(int resource, unsigned long value) {
    SCOPED_TRACE(std::to_string(value));
    WriteBytes(Output(), previous);
    ProcessOptions options;
    options.limits = {{resource, value}};
    ProcessResult result = Run(options);
    const std::string& boxes = result.standardError;
    if (boxes.find("error while loading shared libraries") != std::string::npos) {
      return Outcome::NotStarted;  // too little for the system's loader to start any program
    }
    EXPECT_EQ(result.signal, 0) << boxes;
    EXPECT_EQ(result.exitStatus, 0) << boxes;
    EXPECT_EQ(TemporariesIn(dir.Root(), program.output), std::vector<std::string>{});
    if (boxes == program.Done()) {
      EXPECT_EQ(ReadBytes(Output()), whole);
      return Outcome::Done;
    }
    EXPECT_EQ(boxes.rfind(std::string(program.caption) + ": warning: ", 0), 0u) << boxes;
    EXPECT_EQ(ReadBytes(Output()), previous) << boxes;
    return Outcome::Failed;
  }

 private:
  std::string Output() const { return dir.Path(program.output); }
  ProcessResult Run(const ProcessOptions& options) {
    return RunProgram(program.name, program.Arguments(frames, FrameName(0), program.output),
                      dir.Root(), {}, options);
  }

  const Program& program;
  const int frames = 3;
  const Bytes previous = Bytes(555, 'p');
  Bytes whole;
  TempDir dir;
};

class LimitedRuns : public testing::TestWithParam<Program> {};

// Descriptors beyond the standard three, one at a time, until a run has enough.
TEST_P(LimitedRuns, DescriptorsRunningOutAreAFailedWrite) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizers' runtime needs descriptors of its own (UBSan probes memory "
                  "through a pipe) and reports a fault of its own where the limit leaves none";
#endif
  LimitedRun run(GetParam());
  std::set<LimitedRun::Outcome> outcomes;
  for (unsigned long descriptors = 4; descriptors <= 12; ++descriptors) {
    outcomes.insert(run.Under(RLIMIT_NOFILE, descriptors));
  }
  EXPECT_EQ(outcomes.count(LimitedRun::Outcome::Failed), 1u) << "no limit was too small";
  EXPECT_EQ(outcomes.count(LimitedRun::Outcome::Done), 1u) << "no limit sufficed";
}

// Address space: the least that lets a run finish is found by halving, then every 16 KiB for
// 1 MiB below it are tried, where each of the run's allocations in turn is the one that fails.
TEST_P(LimitedRuns, MemoryRunningOutIsAFailedWrite) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer reserves more address space than any such limit";
#endif
  LimitedRun run(GetParam());
  const unsigned long step = 16 << 10;
  unsigned long low = (4ul << 20) / step, high = (256ul << 20) / step;  // in steps
  ASSERT_EQ(run.Under(RLIMIT_AS, high * step), LimitedRun::Outcome::Done);
  while (high - low > 1) {
    unsigned long middle = (low + high) / 2;
    (run.Under(RLIMIT_AS, middle * step) == LimitedRun::Outcome::Done ? high : low) = middle;
  }
  int failed = 0;
  for (unsigned long below = 1; below <= 64 && below < high; ++below) {
    failed += run.Under(RLIMIT_AS, (high - below) * step) == LimitedRun::Outcome::Failed;
  }
  EXPECT_GT(failed, 0) << "no limit was too small";
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, LimitedRuns, testing::ValuesIn(programs), ProgramName);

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
