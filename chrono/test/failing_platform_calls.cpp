#include "failing_platform_calls.hpp"

#include <sys/syscall.h>
#include <sys/times.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <quarn/config/visibility.hpp>

namespace {
int fail_with = 0;  // errno to fail the platform calls with; 0 passes them through
}

quarn_test::failing::failing(int value) { fail_with = value; }
quarn_test::failing::~failing() { fail_with = 0; }

// Visible, so that the library's calls bind to these definitions rather than the C library's.
extern "C" QUARN_SYMBOL_VISIBLE int clock_gettime(clockid_t id, struct timespec* ts) {
  if (fail_with != 0) {
    errno = fail_with;
    return -1;
  }
  return static_cast<int>(::syscall(SYS_clock_gettime, id, ts));
}

extern "C" QUARN_SYMBOL_VISIBLE clock_t times(struct tms* buffer) {
  if (fail_with != 0) {
    errno = fail_with;
    return clock_t(-1);
  }
  return static_cast<clock_t>(::syscall(SYS_times, buffer));
}
