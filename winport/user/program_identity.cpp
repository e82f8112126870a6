#include "program_identity.h"

namespace winport {
namespace {

const ProgramIdentity unnamed = {"winport", "winport", nullptr, 0};

const ProgramIdentity*& Registered() {
  static const ProgramIdentity* identity = &unnamed;
  return identity;
}

}  // namespace

bool RegisterProgramIdentity(const ProgramIdentity& identity) {
  Registered() = &identity;
  return true;
}

const ProgramIdentity& CurrentProgramIdentity() { return *Registered(); }

}  // namespace winport
