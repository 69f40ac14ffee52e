/*
 * Checks condition variables under real threads: how timed waits end, what a wait does with a lock
 * that holds nothing, and whether notifications reach their waiters. The tests share no state;
 * each builds its own mutex, condition variable and flag, and the flag is changed under the mutex
 * so that a waiter can recheck it. A lost wake-up shows up as a hang rather than as a failed
 * expectation, because the waits for a notification have no short deadline.
 */
#include <quarn/thread/condition_variable.hpp>
#include <quarn/thread/thread.hpp>

#include <gtest/gtest.h>
#include <quarn_test/scale.hpp>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <mutex>
#include <string>

namespace {

using namespace std::chrono_literals;

TEST(ConditionVariable, TimedWaitsOnEveryClockTimeOut) {
  quarn::mutex m;
  quarn::condition_variable cv;
  quarn::unique_lock<quarn::mutex> lock(m);
  EXPECT_EQ(cv.wait_for(lock, 5ms), quarn::cv_status::timeout);
  EXPECT_EQ(cv.wait_for(lock, -5ms), quarn::cv_status::timeout);
  EXPECT_EQ(cv.wait_until(lock, std::chrono::steady_clock::now() + 5ms), quarn::cv_status::timeout);
  // The deadline is kept so that the check after the wait can show that the wait did not return
  // before it.
  const auto wall_deadline = std::chrono::system_clock::now() + 5ms;
  EXPECT_EQ(cv.wait_until(lock, wall_deadline), quarn::cv_status::timeout);
  EXPECT_GE(std::chrono::system_clock::now(), wall_deadline);
  // With a predicate the result is the predicate's value, not a cv_status: false after the 2ms run
  // out, and true at once in the next line, without spending the hour.
  EXPECT_FALSE(cv.wait_for(lock, 2ms, [] { return false; }));
  EXPECT_TRUE(cv.wait_for(lock, 1h, [] { return true; }));
  EXPECT_TRUE(lock.owns_lock());
  // The test still holds m here, so the notifier blocks on its guard until wait_for releases the
  // mutex. The notification therefore cannot come before the wait has begun.
  quarn::thread notifier([&] {
    quarn::lock_guard<quarn::mutex> guard(m);
    cv.notify_one();
  });
  // Turning hours::max() into a nanosecond deadline would overflow, and a wrapped deadline would
  // lie in the past and give timeout instead.
  EXPECT_EQ(cv.wait_for(lock, std::chrono::hours::max()), quarn::cv_status::no_timeout);
  lock.unlock();
  notifier.join();
}

TEST(ConditionVariable, WaitingWithALockThatDoesNotOwnItsMutexIsALockError) {
  quarn::mutex m;
  quarn::condition_variable cv;
  struct Case {
    const char* name;
    quarn::unique_lock<quarn::mutex> lock;
    const char* text;
  };
  Case cases[] = {
      {"deferred", quarn::unique_lock<quarn::mutex>(m, quarn::defer_lock),
       "quarn unique_lock doesn't own the mutex"},
      {"empty", quarn::unique_lock<quarn::mutex>(), "quarn unique_lock has no mutex"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      cv.wait_for(c.lock, 1h);
      ADD_FAILURE() << "no exception";
    } catch (const quarn::lock_error& e) {
      EXPECT_EQ(e.code().value(), EPERM);
      // rfind with position 0 matches only at the start, so what() may carry more text after the
      // expected prefix.
      EXPECT_EQ(std::string(e.what()).rfind(c.text, 0), 0u) << e.what();
    }
  }
  // The refused waits must leave m unlocked.
  EXPECT_TRUE(m.try_lock());
  m.unlock();
}

// Two threads hand a token back and forth; a lost notification hangs the test.
template <class CV, class Mutex, class Lock>
void ping_pong(int rounds) {
  Mutex m;
  CV cv;
  int turn = 0;
  quarn::thread other([&] {
    for (int i = 0; i < rounds; ++i) {
      Lock lock(m);
      // The predicate makes the order of arrival irrelevant: if turn is already 1, the thread goes
      // on without waiting for a notification that has passed.
      cv.wait(lock, [&] { return turn == 1; });
      turn = 0;
      cv.notify_one();
    }
  });
  for (int i = 0; i < rounds; ++i) {
    Lock lock(m);
    turn = 1;
    cv.notify_one();
    // Waiting releases the lock, which lets the other thread see turn == 1 and set it back to 0.
    // Both loops run the same number of rounds, so neither side is left waiting for a turn that
    // does not come.
    cv.wait(lock, [&] { return turn == 0; });
  }
  other.join();
}

TEST(ConditionVariable, PingPongLosesNoNotification) {
  ping_pong<quarn::condition_variable, quarn::mutex, quarn::unique_lock<quarn::mutex>>(
      quarn_test::scaled(5000));
  ping_pong<quarn::condition_variable_any, std::mutex, std::unique_lock<std::mutex>>(
      quarn_test::scaled(5000));
}

TEST(ConditionVariable, NotifyAllWakesEveryWaiter) {
  quarn::mutex m;
  quarn::condition_variable cv;
  bool open = false;
  std::atomic<int> woken{0};
  std::vector<quarn::thread> waiters;
  for (int i = 0; i < 4; ++i) {
    waiters.emplace_back([&] {
      quarn::unique_lock<quarn::mutex> lock(m);
      cv.wait(lock, [&] { return open; });
      ++woken;
    });
  }
  {
    quarn::lock_guard<quarn::mutex> guard(m);
    open = true;
  }
  // A waiter that reaches its wait only after this call finds open already true and does not
  // sleep, so the test need not know when all four are waiting.
  cv.notify_all();
  for (auto& t : waiters) t.join();
  EXPECT_EQ(woken.load(), 4);
}

}  // namespace
