/*
 * Tests one-time initialisation, first through call_once under contention and then through the
 * region functions beneath it. The flag's state goes from 0 (not run) to 1 (running), and from
 * there to 2 when committed or back to 0 when rolled back.
 */
#include <quarn/thread/once.hpp>
#include <quarn/thread/thread.hpp>

#include <gtest/gtest.h>
#include <quarn_test/scale.hpp>

#include <atomic>
#include <stdexcept>
#include <vector>

namespace {

TEST(CallOnce, UnderContentionAThrowingInitialiserRollsBackAndAnotherRunsIt) {
  for (int round = 0; round < quarn_test::scaled(50); ++round) {
    quarn::once_flag flag;
    std::atomic<int> attempts{0};
    std::atomic<int> completed{0};
    std::atomic<int> thrown{0};
    std::atomic<bool> go{false};
    std::vector<quarn::thread> threads;
    for (int i = 0; i < 6; ++i) {
      threads.emplace_back([&] {
        while (!go) quarn::this_thread::yield();
        try {
          quarn::call_once(flag, [&](int fail_first) {
            // The trailing argument 2 arrives as fail_first. The first two attempts read 0 and 1
            // and throw, and the third reads 2 and completes. The other three threads then return
            // without running it, so there are 3 attempts, 2 exceptions and 1 completion.
            if (attempts++ < fail_first) throw std::runtime_error("not yet");
            ++completed;
          }, 2);
        } catch (const std::runtime_error&) {
          ++thrown;
        }
      });
    }
    // Released together so that the threads compete for the flag.
    go = true;
    for (auto& t : threads) t.join();
    EXPECT_EQ(completed.load(), 1);
    EXPECT_EQ(attempts.load(), 3);
    EXPECT_EQ(thrown.load(), 2);
    EXPECT_EQ(flag.state.load(), 2u);
  }
}

TEST(OnceRegion, StatesOfTheFlag) {
  quarn::once_flag flag;
  EXPECT_TRUE(quarn::thread_detail::enter_once_region(flag));
  EXPECT_EQ(flag.state.load(), 1u);
  quarn::thread_detail::rollback_once_region(flag);
  EXPECT_EQ(flag.state.load(), 0u);
  // After a rollback the region can be entered again, as if nothing had run.
  EXPECT_TRUE(quarn::thread_detail::enter_once_region(flag));
  quarn::thread_detail::commit_once_region(flag);
  EXPECT_FALSE(quarn::thread_detail::enter_once_region(flag));
  int calls = 0;
  // A flag committed by hand counts as done for call_once too, so the function is not called.
  quarn::call_once(flag, [&] { ++calls; });
  EXPECT_EQ(calls, 0);
}

}  // namespace
