// What both programs' command lines do alike, each with its own values: the syntax on any other
// number of arguments, counts outside the range, numbers read as the runtime's atoi reads them,
// names with blanks. Each program's command-line test instantiates these with its row.
#include "program_command_line_cases.h"

#include "support/ffmpeg_oracle.h"
#include "support/programs.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

void PrintTo(const CommandLineUnderTest& row, std::ostream* out) { *out << row.program->name; }

std::string CommandLineProgram(const testing::TestParamInfo<CommandLineUnderTest>& info) {
  return info.param.program->name;
}

namespace {

TEST_P(SharedCommandLine, AnyOtherNumberOfArgumentsGivesTheSyntaxBeforeLookingAtThem) {
  const std::vector<std::string> run = Arguments("3", Output());
  std::vector<std::vector<std::string>> wrongCounts;
  for (size_t count = 0; count < run.size(); ++count) {  // {}, {"3"}, ... one short
    wrongCounts.emplace_back(run.begin(), run.begin() + count);
  }
  std::vector<std::string> withExtra = run;
  withExtra.push_back("extra");
  wrongCounts.push_back(withExtra);
  std::vector<std::string> secondLeftOut = run;  // Kinetro's rate: a command line of Stackle's
  secondLeftOut.erase(secondLeftOut.begin() + 1);
  wrongCounts.push_back(secondLeftOut);
  wrongCounts.push_back({"1"});  // a count out of range alone: the syntax comes first
  wrongCounts.push_back(std::vector<std::string>(run.size() + 1, "x"));
  for (const auto& arguments : wrongCounts) {
    SCOPED_TRACE(testing::PrintToString(arguments));
    EXPECT_EQ(Run(arguments), std::vector<RecordedBox>{Warning(program.syntax)});
  }
  EXPECT_FALSE(Exists(Output()));
}

TEST_P(SharedCommandLine, FrameCountsOutsideTheRangeAreRefusedBeforeAnyFile) {
  const std::string pastTheRange = std::to_string(program.maxFrames + 1);
  // 4294967298 and -4294967294 are 2 once cut to 32 bits.
  for (const std::string& count :
       {std::string("1"), pastTheRange, std::string("0"), std::string("-5"), std::string("abc"),
        std::string(""), std::string("4294967298"), std::string("-4294967294")}) {
    SCOPED_TRACE("count \"" + count + '"');
    EXPECT_EQ(Run(Arguments(count, Output())),
              std::vector<RecordedBox>{Warning(program.CountRange())});
  }
  EXPECT_FALSE(Exists(Output()));
}

TEST_P(SharedCommandLine, CountsAreReadLikeTheRuntimesAtoi) {
  struct Case {
    const char* count;
    int frames;
  } cases[] = {{"2", 2},    {"99", 99},   {"10abc", 10}, {"64abc", 64}, {"+7", 7},
               {"+3", 3},   {"99.9", 99}, {" 12", 12},   {" 5", 5}};
  const bool counted = !GetParam().framesNeedFfmpeg || HaveFfmpeg();
  for (const Case& row : cases) {
    SCOPED_TRACE(std::string("count \"") + row.count + '"');
    EXPECT_EQ(Run(Arguments(row.count, Output())), std::vector<RecordedBox>{Done()});
    if (counted) {
      EXPECT_EQ(GetParam().framesIn(Output()), row.frames);
    }
  }
  if (!counted) GTEST_SKIP() << "ffprobe is needed to count the frames of the movies";
}

TEST_P(SharedCommandLine, NamesWithBlanksArriveWhole) {
  WriteBytes(dir.Path("my shot07.bmp"), MakeBmp(BmpShape{}));
  WriteBytes(dir.Path("my shot08.bmp"), MakeBmp(BmpShape{}));
  const std::string output = dir.Path(std::string("my ") + program.output);
  EXPECT_EQ(Run(program.Arguments(2, dir.Path("my shot07.bmp"), output)),
            std::vector<RecordedBox>{Done()});
  if (GetParam().framesNeedFfmpeg && !HaveFfmpeg()) {
    GTEST_SKIP() << "ffprobe is needed to count the frames of the movie";
  }
  EXPECT_EQ(GetParam().framesIn(output), 2);
}

}  // namespace
