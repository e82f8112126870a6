// For the test programs that run a program's own code: the name that program's WinMain sets
// before anything else, set before the first test. Header only: the test support library links
// no program code.
#pragma once

#include "common/process_globals.h"

#include <gtest/gtest.h>

class ProgramNamed : public testing::Environment {
 public:
  explicit ProgramNamed(const char* name) : name(name) {}
  void SetUp() override { programName = name; }

 private:
  const char* name;
};
