/*
 * Builds a seccomp filter that answers the listed system calls with an errno, and tries one call
 * under it. ExitCodeWithFailing forks first, because an installed filter cannot be taken off
 * again. The child's outcome comes back as its exit code, or as -1 when it did not exit normally.
 */
#include "support/failing_calls.h"

#include "support/process.h"

#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/wait.h>

#include <cstddef>

bool FailSystemCalls(const std::vector<long>& numbers, int error) {
  unsigned failed = SECCOMP_RET_ERRNO | (static_cast<unsigned>(error) & SECCOMP_RET_DATA);
  std::vector<sock_filter> filter = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr))};
  for (size_t at = 0; at < numbers.size(); ++at) {
    // BPF jumps count from the next instruction: with two numbers the first test skips 2 and the
    // second 1, both landing on the last return. The offset has 8 bits, so at most 255 numbers
    // fit.
    auto toFailure = static_cast<unsigned char>(numbers.size() - at);  // past the allow
    filter.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<unsigned>(numbers[at]),
                              toFailure, 0));
  }
  filter.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
  filter.push_back(BPF_STMT(BPF_RET | BPF_K, failed));
  sock_fprog program{static_cast<unsigned short>(filter.size()), filter.data()};
  // Without this, an unprivileged process may not install a filter.
  return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
         prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

int ExitCodeWithFailing(const std::vector<long>& numbers, int error, DWORD lastError,
                        const std::function<BOOL()>& call) {
  pid_t child = ForkRunning([&] {
    if (!FailSystemCalls(numbers, error)) return 3;
    if (call()) return 1;
    return GetLastError() == lastError ? 0 : 2;
  });
  int status = WaitForChild(child);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
