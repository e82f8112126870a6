#include "../../stackle/command_line.h"
#include "support/test_support.h"

#include <stdlib.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const RecordedBox syntax{nullptr, "Stackle", "Syntax:\n STACKLE <frames> <infile> <outfile>",
                         MB_ICONWARNING};
const RecordedBox range{nullptr, "Stackle", "Invalid frame count (valid range: 2..99)",
                        MB_ICONWARNING};
const RecordedBox done{nullptr, "Stackle", "Done.", MB_OK};

class StripCommandLine : public testing::Test {
 protected:
  void SetUp() override {
    for (int number = 0; number < 99; ++number) {
      BmpShape shape;
      shape.seed = static_cast<uint8_t>(number);
      WriteBytes(dir.Path("shot" + std::string(number < 10 ? "0" : "") + std::to_string(number) +
                          ".bmp"),
                 MakeBmp(shape));
    }
  }
  std::vector<RecordedBox> Run(const std::vector<std::string>& arguments) {
    return RunWithArguments("stackle", arguments, RunCommandLine);
  }
  TempDir dir;
};

TEST_F(StripCommandLine, AnyCountButThreeArgumentsGivesTheSyntaxBeforeLookingAtThem) {
  std::string first = dir.Path("shot00.bmp"), output = dir.Path("strip.bmp");
  const std::vector<std::vector<std::string>> wrongCounts = {
      {}, {"1"}, {"3", first}, {"3", first, output, "extra"}, {"x", "y", "z", "w", "v"}};
  for (const auto& arguments : wrongCounts) {
    EXPECT_EQ(Run(arguments), std::vector<RecordedBox>{syntax}) << arguments.size();
  }
  EXPECT_FALSE(Exists(output));
}

TEST_F(StripCommandLine, FrameCountsOutsideTwoToNinetyNineAreRefusedBeforeAnyFile) {
  std::string output = dir.Path("strip.bmp");
  for (const char* count : {"1", "100", "0", "-5", "abc", "", "4294967298", "-4294967294"}) {
    EXPECT_EQ(Run({count, dir.Path("shot00.bmp"), output}), std::vector<RecordedBox>{range})
        << '"' << count << '"';
  }
  EXPECT_FALSE(Exists(output));
}

TEST_F(StripCommandLine, CountsAreReadLikeTheRuntimesAtoi) {
  struct Case {
    const char* count;
    size_t frames;
  } cases[] = {{"2", 2}, {"99", 99}, {"10abc", 10}, {"+7", 7}, {"99.9", 99}, {" 12", 12}};
  for (const Case& row : cases) {
    SCOPED_TRACE(std::string("count \"") + row.count + '"');
    std::string output = dir.Path("strip.bmp");
    EXPECT_EQ(Run({row.count, dir.Path("shot00.bmp"), output}), std::vector<RecordedBox>{done});
    EXPECT_EQ(ReadBytes(output).size(), 54 + 24 * row.frames);
  }
}

TEST_F(StripCommandLine, NamesWithBlanksArriveWhole) {
  WriteBytes(dir.Path("my shot07.bmp"), MakeBmp(BmpShape{}));
  WriteBytes(dir.Path("my shot08.bmp"), MakeBmp(BmpShape{}));
  EXPECT_EQ(Run({"2", dir.Path("my shot07.bmp"), dir.Path("my strip.bmp")}),
            std::vector<RecordedBox>{done});
  EXPECT_EQ(ReadBytes(dir.Path("my strip.bmp")).size(), 54u + 48);
}

}  // namespace
