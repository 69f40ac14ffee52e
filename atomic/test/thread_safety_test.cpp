// One quarn::atomic shared by many threads: read-modify-writes of a value kept behind the
// pool lock are never torn, and timed and untimed waits of many threads on one object all end.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <quarn/atomic/atomic.hpp>
#include <quarn_test/scale.hpp>
#include <quarn_test/threads.hpp>

namespace {

// Too large to be lock-free: every operation takes the lock of its pool entry.
struct eight_words {
  std::uint64_t w[8];
};

bool consistent(const eight_words& v) {
  for (const std::uint64_t word : v.w) {
    if (word != v.w[0]) return false;
  }
  return true;
}

TEST(SharedAtomic, ReadModifyWritesBehindThePoolLockAreNeverTorn) {
  static_assert(!quarn::atomic<eight_words>::is_always_lock_free);
  quarn::atomic<eight_words> counter(eight_words{});
  constexpr int writers = 3;
  const int rounds = quarn_test::scaled(3000);
  quarn::atomic<int> writers_done{0};
  quarn_test::run_together(writers + 2, [&](int index) {
    if (index >= writers) {
      while (writers_done.load() < writers) EXPECT_TRUE(consistent(counter.load()));
      return;
    }
    for (int round = 0; round < rounds; ++round) {
      eight_words seen = counter.load();
      eight_words next;
      do {
        next = seen;
        for (std::uint64_t& word : next.w) ++word;
      } while (!counter.compare_exchange_weak(seen, next));
    }
    writers_done.fetch_add(1);
  });
  const eight_words last = counter.load();
  EXPECT_TRUE(consistent(last));
  EXPECT_EQ(last.w[0], static_cast<std::uint64_t>(writers * rounds));
}

// Waiters in every form follow one counter to its end while the last thread counts it up.
TEST(SharedAtomic, WaitsOfEveryKindFromManyThreadsOnOneObjectAllEnd) {
  const int last = quarn_test::scaled(2000);
  quarn::atomic<int> stage{0};
  constexpr int waiters = 6;
  quarn_test::run_together(waiters + 1, [&](int index) {
    if (index == waiters) {
      for (int i = 1; i <= last; ++i) {
        stage.store(i);
        stage.notify_all();
      }
      return;
    }
    for (int seen = stage.load(); seen < last;) {
      switch (index % 3) {
        case 0:
          seen = stage.wait(seen);
          break;
        case 1:
          stage.wait_for(seen, std::chrono::milliseconds(1));
          seen = stage.load();
          break;
        default:
          stage.wait_until(seen, std::chrono::steady_clock::now() + std::chrono::milliseconds(1));
          seen = stage.load();
          break;
      }
    }
  });
  EXPECT_EQ(stage.load(), last);
}

}  // namespace
