/*
 * Builds the command lines, expected standard error texts and numbered BMP frames for the process
 * tests. The refusal texts all pass through Warning, which adds the caption and layout, so a
 * change there alters every one of them. Frame names and pixels both derive from the frame number.
 */
#include "support/programs.h"

#include <cstdio>

std::vector<std::string> Program::Arguments(int count, const std::string& first,
                                            const std::string& output) const {
  return Arguments(std::to_string(count), first, output);
}

std::vector<std::string> Program::Arguments(const std::string& count, const std::string& first,
                                            const std::string& output) const {
  // The rate is fixed at 25; count stays text, so a malformed one can be passed too.
  if (!takesRate) return {count, first, output};
  return {count, "25", first, output};
}

std::string Program::Done() const { return std::string(caption) + ": Done.\n"; }

std::string Program::Warning(const std::string& text) const {
  std::string shown = std::string(caption) + ": warning: ";
  // For Stackle, "a\nb" becomes "Stackle: warning: a\n  b\n".
  for (char c : text) shown += c == '\n' ? std::string("\n  ") : std::string(1, c);
  return shown + "\n";
}

std::string Program::SyntaxRefused() const { return Warning(syntax); }

std::string Program::CountRange() const {
  return "Invalid frame count (valid range: 2.." + std::to_string(maxFrames) + ")";
}

std::string Program::CountRefused() const { return Warning(CountRange()); }

std::string Program::FrameRefused(const std::string& frame) const {
  return Warning(std::string(missingFrame) + "\n" + frame);
}

std::string Program::WriteRefused(const std::string& whatFailed,
                                  const std::string& output) const {
  // The conditional spans the whole sum: a set writeFailed replaces both whatFailed and output.
  return Warning(writeFailed != nullptr ? std::string(writeFailed) : whatFailed + "\n" + output);
}

std::string Program::OutputRefused(const std::string& output) const {
  return Warning(namesUnwritable ? std::string(unwritable) + "\n" + output : unwritable);
}

void PrintTo(const Program& program, std::ostream* out) { *out << program.name; }

std::string ProgramName(const testing::TestParamInfo<Program>& info) { return info.param.name; }

std::string FrameName(int number) {
  // Two digits are a minimum: 7 gives shot07.bmp, 100 gives shot100.bmp.
  char name[32];
  std::snprintf(name, sizeof name, "shot%02d.bmp", number);
  return name;
}

BmpShape NumberedShape(int number, BmpShape shape) {
  // The seed wraps at a byte, so numbers 16 apart share one: 0 and 16 both give 1.
  shape.seed = static_cast<uint8_t>(number * 16 + 1);
  return shape;
}

void WriteFrames(const TempDir& dir, int count, const BmpShape& shape, int start) {
  for (int number = start; number < start + count; ++number) {
    WriteBytes(dir.Path(FrameName(number)), MakeBmp(NumberedShape(number, shape)));
  }
}
