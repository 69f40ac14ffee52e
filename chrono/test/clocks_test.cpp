/*
 * Exercises the clocks against the running system, with real threads and a forked child, and
 * checks the conversions and triple arithmetic on fixed numbers. The timing tests take a reading,
 * let a known amount of CPU time be spent elsewhere, wait for that to finish and read again. Their
 * bounds lie well away from the time spent, so that scheduling noise and coarse ticks do not
 * decide the result. The error_code tests start from a code that already holds a failure, because
 * a fresh one could not show that success clears it.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <limits>
#include <quarn/chrono/clocks.hpp>
#include <thread>

namespace qc = quarn::chrono;
namespace qs = quarn::system;
using std::chrono::nanoseconds;

namespace {

// Spins on the thread's own CPU time, not on wall time, so a thread that gets preempted still
// consumes the full amount. On a busy machine the call may therefore last longer than how_long.
void burn_cpu(nanoseconds how_long) {
  const auto until = qc::thread_clock::now() + how_long;
  // Volatile keeps the compiler from dropping the additions.
  volatile unsigned sink = 0;
  while (qc::thread_clock::now() < until) sink = sink + 1;
}

TEST(Clocks, SystemClockAgreesWithTheStandardOne) {
  const auto ours = qc::system_clock::now().time_since_epoch();
  const auto standard = std::chrono::system_clock::now().time_since_epoch();
  // The two readings are taken one after the other and so differ a little; a second of slack
  // covers that.
  EXPECT_LT(std::chrono::abs(std::chrono::duration_cast<nanoseconds>(standard) - ours),
            std::chrono::seconds(1));
}

TEST(Clocks, SteadyClockNeverGoesBack) {
  auto previous = qc::steady_clock::now();
  for (int i = 0; i < 1000; ++i) {
    const auto next = qc::steady_clock::now();
    // Equal readings are allowed, since two calls may fall on the same clock value.
    EXPECT_LE(previous, next);
    previous = next;
  }
}

TEST(Clocks, ToAndFromTimeT) {
  using tp = qc::system_clock::time_point;
  struct row {
    std::int64_t ns;
    std::time_t seconds;
  };
  // The negative rows pin truncation toward zero: -1500000000 ns gives -1, where rounding down
  // would give -2, and -999999999 ns gives 0.
  const row rows[] = {
      {0, 0}, {-1500000000, -1}, {1999999999, 1}, {-999999999, 0}, {2000000000, 2},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.ns);
    EXPECT_EQ(qc::system_clock::to_time_t(tp(nanoseconds(r.ns))), r.seconds);
  }
  EXPECT_EQ(qc::system_clock::from_time_t(0), tp());
  // 9223372036 is the largest whole second whose nanoseconds fit in 64 bits, as the maximum is
  // 9223372036854775807.
  for (std::time_t t :
       {std::time_t(-1), std::time_t(1), std::time_t(1700000000), std::time_t(9223372036)}) {
    EXPECT_EQ(qc::system_clock::to_time_t(qc::system_clock::from_time_t(t)), t);
  }
}

TEST(Clocks, FromTimeTSaturatesInsteadOfOverflowing) {
  constexpr auto max_t = std::numeric_limits<std::time_t>::max();
  constexpr auto min_t = std::numeric_limits<std::time_t>::min();
  EXPECT_EQ(qc::system_clock::from_time_t(max_t), qc::system_clock::time_point::max());
  // One second past the last value that fits, in either direction, already saturates.
  EXPECT_EQ(qc::system_clock::from_time_t(9223372037), qc::system_clock::time_point::max());
  EXPECT_EQ(qc::system_clock::from_time_t(min_t), qc::system_clock::time_point::min());
  EXPECT_EQ(qc::system_clock::from_time_t(-9223372037), qc::system_clock::time_point::min());
}

TEST(Clocks, ErrorCodeFormsClearAPreviousFailure) {
  // The generic category differs from that of a default code, so clearing has to reset the
  // category as well as the value.
  qs::error_code ec(EIO, qs::generic_category());
  qc::system_clock::now(ec);
  EXPECT_FALSE(ec.failed());
  // Cleared means all zero: the default code, not merely a value of 0.
  EXPECT_EQ(&ec.category(), &qs::system_category());
  // Generic because each lambda passed in has a type of its own.
  const auto check = [](auto now) {
    qs::error_code code(EIO, qs::generic_category());
    now(code);
    EXPECT_FALSE(code.failed());
    EXPECT_EQ(code, qs::error_code());
  };
  check([](qs::error_code& c) { return qc::steady_clock::now(c); });
  check([](qs::error_code& c) { return qc::thread_clock::now(c); });
  check([](qs::error_code& c) { return qc::process_real_cpu_clock::now(c); });
  check([](qs::error_code& c) { return qc::process_user_cpu_clock::now(c); });
  check([](qs::error_code& c) { return qc::process_system_cpu_clock::now(c); });
  check([](qs::error_code& c) { return qc::process_cpu_clock::now(c); });
  // The sentinel is accepted on success and never written.
  EXPECT_GT(qc::steady_clock::now(qs::throw_sentinel()).time_since_epoch().count(), 0);
}

TEST(Clocks, ThreadClockMeasuresOnlyTheCallingThread) {
  const auto start = qc::thread_clock::now();
  std::thread other([] { burn_cpu(std::chrono::milliseconds(200)); });
  // The join makes sure the 200 ms are spent before the second reading. Waiting in it costs this
  // thread almost no CPU time, so a result near 200 ms would mean that the other thread was
  // counted.
  other.join();
  const auto spent = qc::thread_clock::now() - start;
  EXPECT_LT(spent, std::chrono::milliseconds(100));
}

TEST(Clocks, ProcessClocksIncludeWaitedForChildren) {
  const auto before = qc::process_cpu_clock::now().time_since_epoch().count();
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    burn_cpu(std::chrono::milliseconds(300));
    ::_exit(0);
  }
  int status = 0;
  // times() adds a child's CPU time to the parent's totals once the child has been waited for, so
  // this must come before the second reading.
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  const auto after = qc::process_cpu_clock::now().time_since_epoch().count();
  const auto user_and_system = (after.user - before.user) + (after.system - before.system);
  // The child burns 300 ms; asking for 200 leaves room for coarse ticks. User and system are
  // summed because the split between them is not predictable.
  EXPECT_GE(user_and_system, std::chrono::nanoseconds(std::chrono::milliseconds(200)).count());
  EXPECT_GE(after.real - before.real,
            std::chrono::nanoseconds(std::chrono::milliseconds(200)).count());
  // The single clocks read the same sources.
  EXPECT_GE(qc::process_user_cpu_clock::now().time_since_epoch().count(), after.user);
  EXPECT_GE(qc::process_system_cpu_clock::now().time_since_epoch().count(), after.system);
  EXPECT_GE(qc::process_real_cpu_clock::now().time_since_epoch().count(), after.real);
}

TEST(ProcessCpuTimes, ArithmeticAndOrder) {
  const qc::process_cpu_times a(1, 2, 3), b(10, 20, 30);
  EXPECT_EQ(a + b, qc::process_cpu_times(11, 22, 33));
  EXPECT_EQ(b - a, qc::process_cpu_times(9, 18, 27));
  EXPECT_EQ(a * 2, qc::process_cpu_times(2, 4, 6));
  EXPECT_TRUE(a < b);
  // The user count 30 exceeds 20, which is enough to refuse the order although the other two
  // counts are smaller.
  EXPECT_FALSE(qc::process_cpu_times(1, 30, 3) < b);
  // Goes through the duration_values specialization.
  const qc::process_cpu_clock::duration d = qc::process_cpu_clock::duration::zero();
  EXPECT_EQ(d.count(), qc::process_cpu_times());
}

}  // namespace
