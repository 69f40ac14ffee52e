// A system that reports an unusable clock-tick rate. This binary defines sysconf itself and
// answers 0 for _SC_CLK_TCK (leaving errno at 0, as a plain "no value" would). It must be
// visible for the library's call to bind to it.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <quarn/chrono/clocks.hpp>
#include <quarn/throw_exception.hpp>
#include <string>

extern "C" QUARN_SYMBOL_VISIBLE long sysconf(int name) {
  if (name == _SC_CLK_TCK) return 0;
  using real_sysconf = long (*)(int);
  static const auto real = reinterpret_cast<real_sysconf>(::dlsym(RTLD_NEXT, "sysconf"));
  return real(name);
}

namespace qc = quarn::chrono;
namespace qs = quarn::system;

namespace {

TEST(BadTickRate, ReportedAsEinvalNotAsSuccess) {
  errno = 0;
  qs::error_code ec;
  EXPECT_EQ(qc::process_user_cpu_clock::now(ec), qc::process_user_cpu_clock::time_point());
  EXPECT_EQ(ec, qs::error_code(EINVAL, qs::system_category()));

  errno = 0;
  ec.clear();
  EXPECT_EQ(qc::process_cpu_clock::now(ec), qc::process_cpu_clock::time_point());
  EXPECT_EQ(ec.value(), EINVAL);

  errno = 0;
  try {
    qc::process_real_cpu_clock::now(qs::throw_sentinel());
    FAIL() << "did not throw";
  } catch (const qs::system_error& e) {
    EXPECT_EQ(std::string(e.what()), std::string("chrono::process_real_cpu_clock: ") +
                                         std::strerror(EINVAL) + " [system:22]");
  }
}

TEST(BadTickRate, PlainFormsReturnZero) {
  EXPECT_EQ(qc::process_system_cpu_clock::now().time_since_epoch().count(), 0);
  EXPECT_EQ(qc::process_cpu_clock::now().time_since_epoch().count(), qc::process_cpu_times());
  // The clock_gettime clocks do not depend on the tick rate.
  EXPECT_GT(qc::steady_clock::now().time_since_epoch().count(), 0);
}

}  // namespace
