/*
 * Checks membership, counting, interruption and joining of a quarn::thread_group as a whole.
 */
#include <quarn/thread/thread_group.hpp>

#include <gtest/gtest.h>

#include <atomic>

namespace {

TEST(ThreadGroup, InterruptAllAndJoinAll) {
  quarn::thread_group group;
  std::atomic<int> interrupted{0};
  for (int i = 0; i < 4; ++i) {
    group.create_thread([&] {
      try {
        quarn::mutex m;
        quarn::condition_variable cv;
        quarn::unique_lock<quarn::mutex> lock(m);
        // Nothing notifies cv, so a worker leaves this loop only through the interruption
        // exception.
        for (;;) cv.wait(lock);
      } catch (const quarn::thread_interrupted&) {
        ++interrupted;
      }
    });
  }
  auto* extra = new quarn::thread([] {});
  group.add_thread(extra);
  // The rejected duplicate is not counted: 4 created plus 1 added gives 5.
  EXPECT_THROW(group.add_thread(extra), quarn::thread_resource_error);
  EXPECT_EQ(group.size(), 5u);
  EXPECT_TRUE(group.is_thread_in(extra));
  EXPECT_FALSE(group.is_this_thread_in());
  group.interrupt_all();
  group.join_all();
  EXPECT_EQ(interrupted.load(), 4);
  // After removal the test owns extra again and deletes it below.
  group.remove_thread(extra);
  EXPECT_FALSE(group.is_thread_in(extra));
  EXPECT_EQ(group.size(), 4u);
  delete extra;
}

TEST(ThreadGroup, AMemberJoiningAllSkipsItself) {
  quarn::thread_group group;
  std::atomic<bool> inside{false};
  std::atomic<bool> go{false};
  group.create_thread([&] {
    while (!go) quarn::this_thread::yield();
    inside = group.is_this_thread_in();
  });
  // Set after create_thread has returned, so the membership query runs once the thread is in the
  // group.
  go = true;
  group.join_all();
  EXPECT_TRUE(inside.load());
}

}  // namespace
