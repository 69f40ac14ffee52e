#include "futex_calls.hpp"

#include <dlfcn.h>
#include <sys/syscall.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <quarn/config/visibility.hpp>

namespace {

std::atomic<long> futex_count{0};

using syscall_function = long (*)(long, ...);

syscall_function next_syscall() {
  static const auto next = reinterpret_cast<syscall_function>(::dlsym(RTLD_NEXT, "syscall"));
  if (next == nullptr) {
    std::fprintf(stderr, "syscall not found after the test's own definition\n");
    std::abort();
  }
  return next;
}

}  // namespace

long quarn_test::futex_calls() { return futex_count.load(); }

// Visible, so that the library's calls bind here rather than to the C library. A system call
// takes at most six arguments; every futex call of the library passes all six.
extern "C" QUARN_SYMBOL_VISIBLE long syscall(long number, ...) {
  va_list args;
  va_start(args, number);
  long a[6];
  for (long& arg : a) arg = va_arg(args, long);
  va_end(args);
  if (number == SYS_futex) futex_count.fetch_add(1);
  return next_syscall()(number, a[0], a[1], a[2], a[3], a[4], a[5]);
}
