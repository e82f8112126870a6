// The two programs as the process tests run them over numbered frames: each one's file, its
// boxes' caption, the arguments of a run, its output's name and the warnings it gives.
#pragma once

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

struct Program {
  const char* name;     // the program's file in the build's bin folder
  const char* caption;  // its boxes' caption
  const char* output;   // its output's name in the test's folder
  int maxFrames;        // the largest frame count it takes; both take 2 as the smallest
  const char* syntax;   // the syntax box's text
  const char* missingFrame;  // the warning that names a frame that cannot be read
  const char* unwritable;    // the warning of an output that cannot be created
  bool namesUnwritable;      // ... which names the output
  bool keepsFramesBefore;    // a run stopped at a later frame leaves the output of those before
  const char* writeFailed;   // the warning of any failed write; null: the write names itself
  bool takesRate;            // its command line has a rate between the count and the names
  bool writesAStrip;         // its output is one BMP, the frames' rows bottom-up, the last first

  // A run of count frames from first into output: the count, Kinetro's rate, the two names.
  std::vector<std::string> Arguments(int count, const std::string& first,
                                     const std::string& output) const;
  std::vector<std::string> Arguments(const std::string& count, const std::string& first,
                                     const std::string& output) const;
  std::string Done() const;
  std::string CountRange() const;  // the box's text of a count out of range
  // The warning's text, its lines after the first indented as standard error shows them.
  std::string Warning(const std::string& text) const;
  std::string SyntaxRefused() const;
  std::string CountRefused() const;
  std::string FrameRefused(const std::string& frame) const;
  std::string OutputRefused(const std::string& output) const;
  // A failed write: Stackle's names what failed ("Error writing header") and the output.
  std::string WriteRefused(const std::string& whatFailed, const std::string& output) const;
};

inline constexpr Program stackle = [] {
  Program program{};
  program.name = "stackle";
  program.caption = "Stackle";
  program.output = "strip.bmp";
  program.maxFrames = 99;
  program.syntax = "Syntax:\n STACKLE <frames> <infile> <outfile>";
  program.missingFrame = "Can't open input file";
  program.unwritable = "Can't create output file";
  program.namesUnwritable = true;
  program.keepsFramesBefore = false;
  program.writeFailed = nullptr;
  program.takesRate = false;
  program.writesAStrip = true;
  return program;
}();

inline constexpr Program kinetro = [] {
  Program program{};
  program.name = "kinetro";
  program.caption = "Kinetro";
  program.output = "movie.avi";
  program.maxFrames = 999;
  program.syntax = "Syntax:\n KINETRO <frames> <fps> <infile> <outfile>";
  program.missingFrame = "Error reading input file:";
  program.unwritable = "AVIFileOpen failed.";
  program.namesUnwritable = false;
  program.keepsFramesBefore = true;
  program.writeFailed = "AVIStreamWrite failed.";
  program.takesRate = true;
  program.writesAStrip = false;
  return program;
}();
inline constexpr Program programs[] = {stackle, kinetro};

void PrintTo(const Program& program, std::ostream* out);  // its name
std::string ProgramName(const testing::TestParamInfo<Program>& info);

// Frame number's name: shot00.bmp, shot01.bmp, ...
std::string FrameName(int number);

// Frame number's shape as WriteFrames writes it: shape with pixels of the frame's own.
BmpShape NumberedShape(int number, BmpShape shape);

// count frames of shape in dir numbered from start (shot00.bmp ...), each with pixels of its own.
void WriteFrames(const TempDir& dir, int count, const BmpShape& shape, int start = 0);
