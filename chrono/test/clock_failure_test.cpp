// The clocks' failure paths, made to happen by failing_platform_calls.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <quarn/chrono/clocks.hpp>
#include <quarn/throw_exception.hpp>
#include <string>

#include "failing_platform_calls.hpp"

namespace qc = quarn::chrono;
namespace qs = quarn::system;

namespace {

// Hides the clock type behind two callables, so that clocks with unrelated time_point types can
// run through one loop.
struct clock_case {
  // The text expected in front of ": " in what().
  const char* prefix;
  std::function<bool(qs::error_code&)> now_is_zero;  // calls now(ec)
  std::function<bool()> plain_now_is_zero;           // calls now()
};

// A default time_point is the zero that a failed reading returns, so both callables compare with
// it.
template <class Clock>
clock_case make_case(const char* prefix) {
  return {prefix, [](qs::error_code& ec) { return Clock::now(ec) == typename Clock::time_point(); },
          [] { return Clock::now() == typename Clock::time_point(); }};
}

// Prefixes must match the operation names the library passes to its error reporting. They mostly
// equal the class name, but process_cpu_clock reports itself as chrono::process_clock.
std::vector<clock_case> all_clocks() {
  return {make_case<qc::system_clock>("chrono::system_clock"),
          make_case<qc::steady_clock>("chrono::steady_clock"),
          make_case<qc::thread_clock>("chrono::thread_clock"),
          make_case<qc::process_real_cpu_clock>("chrono::process_real_cpu_clock"),
          make_case<qc::process_user_cpu_clock>("chrono::process_user_cpu_clock"),
          make_case<qc::process_system_cpu_clock>("chrono::process_system_cpu_clock"),
          make_case<qc::process_cpu_clock>("chrono::process_clock")};
}

TEST(ClockFailure, ErrorCodeFormReportsErrnoAndReturnsZero) {
  for (const clock_case& c : all_clocks()) {
    SCOPED_TRACE(c.prefix);
    qs::error_code ec;
    {
      // The inner braces end the forced failure before the later call, which has to succeed.
      quarn_test::failing f(EINVAL);
      EXPECT_TRUE(c.now_is_zero(ec));
    }
    EXPECT_EQ(ec, qs::error_code(EINVAL, qs::system_category()));
    c.now_is_zero(ec);  // succeeds again: the code is cleared
    EXPECT_FALSE(ec.failed());
  }
}

TEST(ClockFailure, SentinelThrowsAWrappedSystemError) {
  for (const clock_case& c : all_clocks()) {
    SCOPED_TRACE(c.prefix);
    quarn_test::failing f(EFAULT);
    try {
      c.now_is_zero(qs::throw_sentinel());
      // Unlike FAIL(), this does not return from the test, so the remaining clocks are still
      // checked.
      ADD_FAILURE() << "did not throw";
    } catch (const quarn::wrapexcept<qs::system_error>& e) {
      // On Linux, where EFAULT is 14, the steady clock's text ends in "[system:14]".
      EXPECT_EQ(std::string(e.what()), std::string(c.prefix) + ": " + std::strerror(EFAULT) +
                                           " [system:" + std::to_string(EFAULT) + "]");
      EXPECT_EQ(e.code(), qs::error_code(EFAULT, qs::system_category()));
    }
  }
}

TEST(ClockFailure, ProcessClocksPlainFormReturnsZero) {
  quarn_test::failing f(EFAULT);
  for (const clock_case& c : all_clocks()) {
    const std::string prefix = c.prefix;
    // Selects the four clocks read through times(). Their failed reading leaves the factor at 0,
    // so the multiplied counts come out as zero.
    if (prefix.find("process") != std::string::npos) {
      SCOPED_TRACE(prefix);
      EXPECT_TRUE(c.plain_now_is_zero());
    }
  }
}

}  // namespace
