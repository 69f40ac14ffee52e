// Every clock read from several threads at once, in both forms; the first reads of the
// process clocks (which fix the tick rate) happen in the threads too.
#include <gtest/gtest.h>

#include <quarn/chrono/clocks.hpp>
#include <quarn_test/scale.hpp>
#include <quarn_test/threads.hpp>

#include <atomic>
#include <cstdint>

namespace qc = quarn::chrono;
namespace qs = quarn::system;

namespace {

// Reads one clock again and again in both forms: it never goes back within a thread and the
// error-code form always succeeds.
template <class Clock, class Check>
void read_repeatedly(int rounds, Check never_back) {
  auto previous = Clock::now();
  for (int round = 0; round < rounds; ++round) {
    qs::error_code ec(EIO, qs::generic_category());
    const auto reported = Clock::now(ec);
    EXPECT_FALSE(ec.failed());
    const auto plain = Clock::now();
    never_back(previous, reported);
    never_back(reported, plain);
    previous = plain;
  }
}

const auto ordered = [](const auto& earlier, const auto& later) { EXPECT_LE(earlier, later); };
const auto ordered_parts = [](const qc::process_cpu_clock::time_point& earlier,
                              const qc::process_cpu_clock::time_point& later) {
  EXPECT_LE(earlier.time_since_epoch().count().real, later.time_since_epoch().count().real);
  EXPECT_LE(earlier.time_since_epoch().count().user, later.time_since_epoch().count().user);
  EXPECT_LE(earlier.time_since_epoch().count().system, later.time_since_epoch().count().system);
};

TEST(ClocksInThreads, EveryClockIsReadFromSeveralThreadsAtOnce) {
  const int rounds = quarn_test::scaled(2000);
  std::atomic<std::int64_t> latest_steady{0};
  quarn_test::run_together(4, [&](int) {
    read_repeatedly<qc::process_cpu_clock>(rounds, ordered_parts);
    read_repeatedly<qc::process_real_cpu_clock>(rounds, ordered);
    read_repeatedly<qc::process_user_cpu_clock>(rounds, ordered);
    read_repeatedly<qc::process_system_cpu_clock>(rounds, ordered);
    read_repeatedly<qc::thread_clock>(rounds, ordered);
    read_repeatedly<qc::steady_clock>(rounds, ordered);
    read_repeatedly<qc::system_clock>(rounds, [](const auto&, const auto&) {});
    const std::int64_t mine = qc::steady_clock::now().time_since_epoch().count();
    std::int64_t seen = latest_steady.load();
    while (seen < mine && !latest_steady.compare_exchange_weak(seen, mine)) {
    }
  });
  // The steady clock is one clock for the whole process, not one per thread.
  EXPECT_GE(qc::steady_clock::now().time_since_epoch().count(), latest_steady.load());
}

}  // namespace
