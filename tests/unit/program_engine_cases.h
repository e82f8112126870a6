// The engine cases both programs share, as one suite over a table of the programs' engines:
// each program's engine test instantiates it with its row, its own join among them.
#pragma once

#include "support/ffmpeg_oracle.h"
#include "support/programs.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

struct EngineUnderTest {
  const Program* program;
  int (*join)(const char* first, const char* output, int count);
  // The frames' pixels as an output holds them, read by an oracle of the program's (the bytes
  // after the strip's headers, ffmpeg's decoding of the movie), and as frames of these shapes
  // give them.
  Bytes (*storedFrames)(const std::string& output);
  Bytes (*expectedFrames)(const std::vector<BmpShape>& frames);
  bool oracleIsFfmpeg;
  const char* readRefusal;  // the box of a frame that changed while read, before its name
  // The frame's read at which another program starts rewriting it: "ReadFile NAME" and this.
  const char* rewriteAtRead;
  bool storesALeasedFrame;  // a frame rewritten under the run's read lease: kept as it was
};

void PrintTo(const EngineUnderTest& row, std::ostream* out);  // its program's name
std::string EngineProgram(const testing::TestParamInfo<EngineUnderTest>& info);

// The suite's fixture: numbered frames shot00.bmp ... in a folder of the test's own, boxes
// recorded.
class SharedEngine : public testing::TestWithParam<EngineUnderTest> {
 protected:
  void SetUp() override {
    if (GetParam().oracleIsFfmpeg && !HaveFfmpeg()) {
      GTEST_SKIP() << "ffmpeg and ffprobe are needed to read the movies";
    }
  }
  std::string Frame(int number) const { return dir.Path(FrameName(number)); }
  std::string Output() const { return dir.Path(program.output); }
  std::string Extension() const {
    const std::string output = program.output;
    return output.substr(output.rfind('.'));
  }
  int Join(int count, const std::string& output) {
    return GetParam().join(Frame(0).c_str(), output.c_str(), count);
  }
  // The frames of WriteFrames' shapes from the first to count.
  Bytes Expected(int count, const BmpShape& shape) const {
    std::vector<BmpShape> frames;
    for (int number = 0; number < count; ++number) frames.push_back(NumberedShape(number, shape));
    return GetParam().expectedFrames(frames);
  }
  RecordedBox Warning(const std::string& text) const {
    return {nullptr, program.caption, text, MB_ICONWARNING};
  }
  RecordedBox Done() const { return {nullptr, program.caption, "Done.", MB_OK}; }

  const Program& program = *GetParam().program;
  TempDir dir;
  BoxRecorder recorder;
};
