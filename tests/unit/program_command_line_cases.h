// The command-line cases both programs share, as one suite over a table of the programs: each
// program's test program instantiates it with its row, its own RunCommandLine among them.
#pragma once

#include "support/programs.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

struct CommandLineUnderTest {
  const Program* program;
  void (*run)();  // the program's RunCommandLine
  // The frames an output holds, by an oracle of its own; -1: none it can read.
  int (*framesIn)(const std::string& output);
  bool framesNeedFfmpeg;  // that oracle is ffprobe
};

void PrintTo(const CommandLineUnderTest& row, std::ostream* out);  // its program's name
std::string CommandLineProgram(const testing::TestParamInfo<CommandLineUnderTest>& info);

// The suite's fixture: frames shot00.bmp to shot99.bmp in a folder of the test's own.
class SharedCommandLine : public testing::TestWithParam<CommandLineUnderTest> {
 protected:
  void SetUp() override { WriteFrames(dir, 100, BmpShape{}); }
  std::vector<RecordedBox> Run(const std::vector<std::string>& arguments) {
    return RunWithArguments(program.name, arguments, GetParam().run);
  }
  std::vector<std::string> Arguments(const std::string& count, const std::string& output) const {
    return program.Arguments(count, First(), output);
  }
  std::string First() const { return dir.Path(FrameName(0)); }
  std::string Output() const { return dir.Path(program.output); }
  RecordedBox Warning(const std::string& text) const {
    return {nullptr, program.caption, text, MB_ICONWARNING};
  }
  RecordedBox Done() const { return {nullptr, program.caption, "Done.", MB_OK}; }

  const Program& program = *GetParam().program;
  TempDir dir;
};
