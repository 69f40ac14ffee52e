// What may be shared between threads in the thread library itself: one quarn::thread object
// (interrupted and queried while another thread joins it), one thread_group (filled from
// several threads while others count and interrupt its members), and copies of one
// shared_future waited on in several threads.
#include <quarn/thread/future.hpp>
#include <quarn/thread/thread.hpp>
#include <quarn/thread/thread_group.hpp>

#include <gtest/gtest.h>
#include <quarn_test/scale.hpp>
#include <quarn_test/threads.hpp>

#include <atomic>
#include <chrono>

namespace {

// Sleeps in interruption points until it is interrupted.
void until_interrupted(std::atomic<int>& interrupted) {
  try {
    for (;;) quarn::this_thread::sleep_for(std::chrono::milliseconds(1));
  } catch (const quarn::thread_interrupted&) {
    ++interrupted;
  }
}

TEST(SharedThreadObject, InterruptedAndQueriedWhileAnotherThreadJoinsIt) {
  const int rounds = quarn_test::scaled(50);
  std::atomic<int> interrupted{0};
  for (int round = 0; round < rounds; ++round) {
    quarn::thread worker([&] { until_interrupted(interrupted); });
    const quarn::thread::native_handle_type handle = worker.native_handle();
    quarn_test::run_together(3, [&](int index) {
      if (index == 0) {
        worker.join();
        EXPECT_FALSE(worker.joinable());
      } else if (index == 1) {
        // Only this interrupt lets the worker end, so the join cannot have finished yet.
        EXPECT_TRUE(worker.joinable());
        worker.interrupt();
      } else {
        // Watches the object until the join has emptied it.
        for (;;) {
          const quarn::thread::native_handle_type seen = worker.native_handle();
          const quarn::thread::id seen_id = worker.get_id();
          worker.interruption_requested();
          EXPECT_TRUE(seen == handle || seen == quarn::thread::native_handle_type());
          if (seen_id == quarn::thread::id()) break;
          EXPECT_EQ(seen_id, quarn::thread::id(handle));
          quarn::this_thread::yield();
        }
      }
    });
  }
  EXPECT_EQ(interrupted.load(), rounds);
}

TEST(SharedThreadGroup, FilledFromSeveralThreadsWhileOthersCountAndInterrupt) {
  constexpr int creators = 3;
  const int per_creator = quarn_test::scaled(10);
  quarn::thread_group group;
  std::atomic<int> interrupted{0};
  std::atomic<int> creators_done{0};
  quarn_test::run_together(creators + 1, [&](int index) {
    if (index < creators) {
      for (int i = 0; i < per_creator; ++i) {
        if (index == 0) {
          group.add_thread(new quarn::thread([&] { until_interrupted(interrupted); }));
        } else {
          group.create_thread([&] { until_interrupted(interrupted); });
        }
      }
      ++creators_done;
      return;
    }
    while (creators_done.load() < creators) {
      EXPECT_LE(group.size(), static_cast<std::size_t>(creators * per_creator));
      EXPECT_FALSE(group.is_this_thread_in());
      group.interrupt_all();
    }
  });
  EXPECT_EQ(group.size(), static_cast<std::size_t>(creators * per_creator));
  group.interrupt_all();
  group.join_all();
  EXPECT_EQ(interrupted.load(), creators * per_creator);
}

TEST(SharedFuture, CopiesAreWaitedOnInSeveralThreads) {
  const int rounds = quarn_test::scaled(50);
  for (int round = 0; round < rounds; ++round) {
    quarn::promise<int> promise;
    const quarn::shared_future<int> result = promise.get_future().share();
    quarn_test::run_together(4, [&](int index) {
      if (index == 0) {
        promise.set_value(round);
      } else {
        const quarn::shared_future<int> mine = result;
        EXPECT_EQ(mine.get(), round);
      }
    });
  }
}

}  // namespace
