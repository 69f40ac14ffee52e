/*
 * Tests that interrupt() ends blocking calls in a library thread by throwing thread_interrupted
 * there, and that a request is neither lost nor delivered twice. A request is a flag on the target
 * thread: an interruption point takes it and throws, while a disable_interruption object leaves it
 * pending. The go and waiting flags order the request against the thread's progress, and results
 * are read after the join.
 */
#include <quarn/thread/thread.hpp>

#include <gtest/gtest.h>
#include <quarn_test/scale.hpp>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>

namespace {

using namespace std::chrono_literals;

// Runs body in a quarn::thread and tells whether thread_interrupted left it.
bool interrupted_in_thread(const std::function<void()>& body, bool interrupt_first) {
  // Holds the body back, so that with interrupt_first the request is already pending when the body
  // starts.
  std::atomic<bool> go{false};
  std::atomic<bool> interrupted{false};
  quarn::thread t([&] {
    while (!go) quarn::this_thread::yield();
    try {
      body();
    } catch (const quarn::thread_interrupted&) {
      interrupted = true;
    }
  });
  if (interrupt_first) t.interrupt();
  go = true;
  if (!interrupt_first) {
    // The pause gives the body time to block before the request comes. If it has not got that far,
    // the request stays pending and the result is the same. This variant of sleep_for keeps the
    // helper's own sleep from being interrupted.
    quarn::this_thread::no_interruption_point::sleep_for(5ms);
    t.interrupt();
  }
  t.join();
  return interrupted;
}

struct WaitCase {
  const char* name;
  std::function<void()> body;
};

// These bodies can end only by an exception. The loops around the waits absorb spurious wake-ups,
// which would otherwise let a body return normally and look like a missed interruption.
std::vector<WaitCase> blocking_waits() {
  return {
      {"condition_variable::wait",
       [] {
         quarn::mutex m;
         quarn::condition_variable cv;
         quarn::unique_lock<quarn::mutex> lock(m);
         for (;;) cv.wait(lock);
       }},
      {"condition_variable::wait_for",
       [] {
         quarn::mutex m;
         quarn::condition_variable cv;
         quarn::unique_lock<quarn::mutex> lock(m);
         for (;;) cv.wait_for(lock, 1h);
       }},
      {"condition_variable_any::wait",
       [] {
         std::mutex m;
         quarn::condition_variable_any cv;
         std::unique_lock<std::mutex> lock(m);
         for (;;) cv.wait(lock);
       }},
      {"sleep_for", [] { quarn::this_thread::sleep_for(1h); }},
      {"join",
       [] {
         // A thread that ends only when interrupted, so the join below cannot finish by itself.
         quarn::thread never([] {
           quarn::mutex m;
           quarn::condition_variable cv;
           quarn::unique_lock<quarn::mutex> lock(m);
           for (;;) cv.wait(lock);
         });
         try {
           never.join();
         } catch (...) {
           // The interruption ended the waiting thread's join, not the thread it was joining. That
           // one has to be interrupted and joined before its object is destroyed. The request that
           // led here is already used up, so this second join can wait normally.
           never.interrupt();
           never.join();
           // Passed on so that interrupted_in_thread sees it.
           throw;
         }
       }},
      {"interruption_point loop",
       [] {
         for (;;) quarn::this_thread::interruption_point();
       }},
  };
}

TEST(Interruption, BeforeAndDuringEachKindOfWait) {
  for (const auto& c : blocking_waits()) {
    for (const bool first : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (first ? " interrupted before" : " interrupted during"));
      EXPECT_TRUE(interrupted_in_thread(c.body, first));
    }
  }
}

TEST(Interruption, IsDeliveredOnceAndTheFlagIsThenClear) {
  std::atomic<int> throws{0};
  std::atomic<bool> go{false};
  std::atomic<bool> requested_after{true};
  quarn::thread t([&] {
    while (!go) quarn::this_thread::yield();
    // One request against three interruption points: the first takes it and throws, and the other
    // two must pass, which makes throws 1.
    for (int i = 0; i < 3; ++i) {
      try {
        quarn::this_thread::interruption_point();
      } catch (const quarn::thread_interrupted&) {
        ++throws;
      }
    }
    requested_after = quarn::this_thread::interruption_requested();
  });
  t.interrupt();
  // The thread is still spinning on go, so the request has not been taken yet and can be seen from
  // outside.
  EXPECT_TRUE(t.interruption_requested());
  go = true;
  t.join();
  EXPECT_EQ(throws.load(), 1);
  EXPECT_FALSE(requested_after.load());
}

TEST(Interruption, DisabledKeepsTheRequestPendingUntilEnabledAgain) {
  std::atomic<bool> go{false};
  // Needs no lock: only the thread writes to it, and the test reads it after the join.
  std::vector<std::string> log;
  quarn::thread t([&] {
    EXPECT_TRUE(quarn::this_thread::interruption_enabled());
    {
      quarn::this_thread::disable_interruption off;
      EXPECT_FALSE(quarn::this_thread::interruption_enabled());
      while (!go) quarn::this_thread::yield();
      // The request is pending by now, because go is set after interrupt(). This point, the sleep
      // and the timed wait below must all ignore it.
      quarn::this_thread::interruption_point();
      quarn::this_thread::sleep_for(2ms);
      quarn::mutex m;
      quarn::condition_variable cv;
      quarn::unique_lock<quarn::mutex> lock(m);
      // The wait must run to its timeout; a pending request may not wake it early while
      // interruption is off.
      EXPECT_FALSE(cv.wait_for(lock, 2ms) == quarn::cv_status::no_timeout);
      log.push_back(quarn::this_thread::interruption_requested() ? "pending" : "lost");
      {
        quarn::this_thread::disable_interruption nested;
        // Restoring goes back to the state before the given object, not simply to enabled. Before
        // nested, interruption was already off through the outer object, so it stays off.
        quarn::this_thread::restore_interruption on(nested);
        EXPECT_FALSE(quarn::this_thread::interruption_enabled());
      }
      try {
        // Before off, interruption was on, so this enables it for the try block and the next
        // interruption point delivers the pending request.
        quarn::this_thread::restore_interruption on(off);
        EXPECT_TRUE(quarn::this_thread::interruption_enabled());
        quarn::this_thread::interruption_point();
      } catch (const quarn::thread_interrupted&) {
        log.push_back("delivered under restore");
      }
      // The exception left the try block and destroyed the restoring object, which switched
      // interruption off again.
      EXPECT_FALSE(quarn::this_thread::interruption_enabled());
    }
    EXPECT_TRUE(quarn::this_thread::interruption_enabled());
  });
  t.interrupt();
  go = true;
  t.join();
  EXPECT_EQ(log, (std::vector<std::string>{"pending", "delivered under restore"}));
}

TEST(Interruption, ThreadsNotStartedByTheLibraryAreNeverInterruptible) {
  // The test itself runs in such a thread. Interruption points pass without effect, and disabling
  // must work even though there is nothing to disable.
  EXPECT_FALSE(quarn::this_thread::interruption_enabled());
  EXPECT_FALSE(quarn::this_thread::interruption_requested());
  quarn::this_thread::interruption_point();
  quarn::this_thread::disable_interruption off;
  EXPECT_FALSE(quarn::this_thread::interruption_enabled());
}

// A wake from interrupt() must not be lost between releasing the caller's lock and sleeping.
TEST(Interruption, ManyInterruptsOfAWaitAreNeverLost) {
  for (int round = 0; round < quarn_test::scaled(200); ++round) {
    quarn::mutex m;
    quarn::condition_variable cv;
    std::atomic<bool> waiting{false};
    quarn::thread t([&] {
      quarn::unique_lock<quarn::mutex> lock(m);
      // Set while the lock is held and just before the wait, so over the rounds interrupt()
      // strikes before, during and after the moment the thread goes to sleep. A lost wake would
      // leave the join below hanging.
      waiting = true;
      for (;;) cv.wait(lock);
    });
    while (!waiting) quarn::this_thread::yield();
    t.interrupt();
    t.join();
  }
}

}  // namespace
