// What both programs do alike as processes with no display, over the table of the programs:
// every outcome is one box on standard error and status 0, a display that does not answer counts
// as none, and a headless run never loads Qt. What only one program does is in its own file.
#include "support/process.h"
#include "support/programs.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

namespace {

// What an outcome leaves under the program's output name.
enum class Leaves { nothing, output, framesBeforeWhereKept };

// One kind of run over the test's frames shot00..shot03, and what each program says of it.
struct Outcome {
  const char* name;
  std::vector<std::string> (*arguments)(const Program& program);
  std::string (*standardError)(const Program& program);
  Leaves leaves;
};

std::vector<std::string> Run4(const Program& program) {
  return program.Arguments(4, FrameName(0), program.output);
}

const Outcome outcomes[] = {
    {"done", Run4, [](const Program& p) { return p.Done(); }, Leaves::output},
    {"one_argument_more",
     [](const Program& p) {
       std::vector<std::string> arguments = Run4(p);
       arguments.push_back("more");
       return arguments;
     },
     [](const Program& p) { return p.SyntaxRefused(); }, Leaves::nothing},
    // Kinetro's rate left out: a command line of Stackle's shape.
    {"second_argument_left_out",
     [](const Program& p) {
       std::vector<std::string> arguments = Run4(p);
       arguments.erase(arguments.begin() + 1);
       return arguments;
     },
     [](const Program& p) { return p.SyntaxRefused(); }, Leaves::nothing},
    // A count out of range alone: the syntax comes first.
    {"count_alone", [](const Program&) { return std::vector<std::string>{"1"}; },
     [](const Program& p) { return p.SyntaxRefused(); }, Leaves::nothing},
    {"count_below_range", [](const Program& p) { return p.Arguments(1, FrameName(0), p.output); },
     [](const Program& p) { return p.CountRefused(); }, Leaves::nothing},
    {"count_above_range",
     [](const Program& p) { return p.Arguments(p.maxFrames + 1, FrameName(0), p.output); },
     [](const Program& p) { return p.CountRefused(); }, Leaves::nothing},
    {"later_frame_missing", [](const Program& p) { return p.Arguments(5, FrameName(0), p.output); },
     [](const Program& p) { return p.FrameRefused(FrameName(4)); },
     Leaves::framesBeforeWhereKept},
    {"first_frame_missing",
     [](const Program& p) { return p.Arguments(4, "missing00.bmp", p.output); },
     [](const Program& p) { return p.FrameRefused("missing00.bmp"); }, Leaves::nothing},
    {"output_is_a_frame", [](const Program& p) { return p.Arguments(4, FrameName(0), FrameName(2)); },
     [](const Program& p) { return p.OutputRefused(FrameName(2)); }, Leaves::nothing},
    {"output_name_empty", [](const Program& p) { return p.Arguments(4, FrameName(0), ""); },
     [](const Program& p) { return p.OutputRefused(""); }, Leaves::nothing},
};

void PrintTo(const Outcome& outcome, std::ostream* out) { *out << outcome.name; }

class ProgramOutcomes : public testing::TestWithParam<std::tuple<Program, Outcome>> {
 protected:
  void SetUp() override { WriteFrames(dir, 4, BmpShape{6, 4}); }
  TempDir dir;
};

TEST_P(ProgramOutcomes, AreOneBoxOnStandardErrorAndStatusZero) {
  const auto& [program, outcome] = GetParam();
  std::vector<std::string> names;
  std::vector<Bytes> frames;
  for (int k = 0; k < 4; ++k) {
    names.push_back(FrameName(k));
    frames.push_back(ReadBytes(dir.Path(FrameName(k))));
  }
  ProcessResult result = RunProgram(program.name, outcome.arguments(program), dir.Root());
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.standardOutput, "");
  EXPECT_EQ(result.standardError, outcome.standardError(program));
  bool made = outcome.leaves == Leaves::output ||
              (outcome.leaves == Leaves::framesBeforeWhereKept && program.keepsFramesBefore);
  EXPECT_EQ(Exists(dir.Path(program.output)), made) << "no partial output";
  if (made) names.push_back(program.output);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(NamesIn(dir.Root()), names) << "no partial output, no temporary left";
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(ReadBytes(dir.Path(FrameName(k))), frames[k]) << FrameName(k) << " stays";
  }
}

INSTANTIATE_TEST_SUITE_P(
    BothPrograms, ProgramOutcomes,
    testing::Combine(testing::ValuesIn(programs), testing::ValuesIn(outcomes)),
    [](const testing::TestParamInfo<std::tuple<Program, Outcome>>& info) {
      return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
    });

class ProgramProcess : public testing::TestWithParam<Program> {
 protected:
  void SetUp() override { WriteFrames(dir, 4, BmpShape{6, 4}); }
  ProcessResult Run(const std::vector<std::string>& environment) {
    return RunProgram(GetParam().name, Run4(GetParam()), dir.Root(), environment);
  }
  TempDir dir;
};

TEST_P(ProgramProcess, ADisplayThatDoesNotAnswerCountsAsNone) {
  // Qt would end the process on a display it cannot connect to; the box goes to standard error.
  for (const char* display : {"DISPLAY=:987", "DISPLAY=localhost:987", "DISPLAY=nonsense",
                              "WAYLAND_DISPLAY=wayland-987", "QT_QPA_PLATFORM=xcb",
                              "QT_QPA_PLATFORM=wayland"}) {
    SCOPED_TRACE(display);
    ProcessResult result = Run({display});
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.standardError, GetParam().Done());
  }
}

TEST_P(ProgramProcess, AHeadlessRunNeverLoadsQt) {
  // The dynamic loader lists every library it loads; the Qt backend must not be among them.
  ProcessResult result = Run({"LD_DEBUG=files"});
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_NE(result.standardError.find("file=libc.so"), std::string::npos) << "no loader trace";
  EXPECT_EQ(result.standardError.find("Qt6"), std::string::npos);
  EXPECT_EQ(result.standardError.find("winport_qt"), std::string::npos);
  EXPECT_NE(result.standardError.find(GetParam().Done()), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, ProgramProcess, testing::ValuesIn(programs), ProgramName);

}  // namespace
