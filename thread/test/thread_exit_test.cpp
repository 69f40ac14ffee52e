/*
 * Tests what happens when a thread ends: exit callbacks, cleanup of thread-specific values, and
 * notification of a condition variable. Callbacks run first, newest first, then the cleanups in
 * order of key address, and work added by a cleanup leads to another pass up to a cap. Most tests
 * run the same body in a library thread and in a std::thread, which must behave alike. The
 * callbacks write to a shared log that is compared after the join.
 */
#include <quarn/thread/thread.hpp>
#include <quarn/thread/thread_exit.hpp>
#include <quarn/thread/tss.hpp>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// The events of one thread's end, in order.
struct Log {
  std::mutex m;
  std::vector<std::string> events;
  void add(std::string e) {
    std::lock_guard<std::mutex> lock(m);
    events.push_back(std::move(e));
  }
};

// The cleanups are plain functions and the callbacks capture nothing, so they reach the running
// test's log through this global.
Log* current_log = nullptr;
// Only the addresses serve as keys; the contents are not used. An array gives them a known
// ascending order, which the expected cleanup order relies on.
char keys[3];

void record_key_cleanup(void* value) {
  const std::string name = static_cast<const char*>(value);
  current_log->add("cleanup " + name);
  // One cleanup adds a callback while values are being cleaned, to show when such late work runs.
  if (name == "key1") {
    quarn::at_thread_exit([] { current_log->add("callback added by cleanup"); });
  }
}

// The form in which set_tss_data takes its caller: it receives the stored cleanup function and the
// value, and joins the two.
void call_cleanup(quarn::detail::tss_entry::cleanup_function cleanup, void* value) {
  cleanup(value);
}

// Stores a value again for its own key each time it is cleaned: the next pass cleans it again.
void restoring_cleanup(void* value) {
  int* count = static_cast<int*>(value);
  current_log->add("restoring " + std::to_string(*count));
  // Starting at 0, the function logs 0, 1 and 2. It stores the value again after the first two,
  // and the count of 3 then ends the chain.
  if (++*count < 3) {
    quarn::detail::set_tss_data(&keys[0], &call_cleanup, &restoring_cleanup, count, false);
  }
}

void forever_restoring_cleanup(void* value) {
  ++*static_cast<int*>(value);
  // The last argument is false, so storing does not clean an old value on the spot, which would
  // call this function again from within itself.
  quarn::detail::set_tss_data(&keys[1], &call_cleanup, &forever_restoring_cleanup, value, false);
}

// Registers, in a thread, cleanups for the keys in reverse address order and two callbacks.
void register_exit_work() {
  static const char* names[] = {"key0", "key1", "key2"};
  // Stored as key2, key1, key0, so that cleaning in address order cannot be mistaken for cleaning
  // in order of registration.
  for (int k = 2; k >= 0; --k) {
    quarn::detail::set_tss_data(&keys[k], &call_cleanup, &record_key_cleanup,
                                const_cast<char*>(names[k]), false);
  }
  quarn::at_thread_exit([] { current_log->add("callback first"); });
  quarn::at_thread_exit([] {
    current_log->add("callback second");
    quarn::at_thread_exit([] { current_log->add("callback added by callback"); });
  });
}

// A callback added by a callback runs in the same pass (it is the newest); one added by a
// cleanup waits for the next pass.
const std::vector<std::string> expected_exit_order = {
    "callback second", "callback added by callback", "callback first", "cleanup key0",
    "cleanup key1",    "cleanup key2",               "callback added by cleanup"};

class ThreadExit : public ::testing::Test {
 protected:
  // The threads of a test must be joined before TearDown clears the pointer, since their exit work
  // writes through it.
  void SetUp() override { current_log = &log; }
  void TearDown() override { current_log = nullptr; }
  Log log;
};

TEST_F(ThreadExit, CallbacksNewestFirstThenCleanupsByKeyAddressInEveryKindOfThread) {
  {
    quarn::thread t(&register_exit_work);
    t.join();
  }
  // The exit work is finished when join returns, so the events can be read without the log's
  // mutex.
  EXPECT_EQ(log.events, expected_exit_order) << "quarn::thread";
  log.events.clear();
  std::thread foreign(&register_exit_work);
  foreign.join();
  EXPECT_EQ(log.events, expected_exit_order) << "std::thread";
}

TEST_F(ThreadExit, MainThreadRunsItsRegistrationsAtExit) {
  // The statement runs in a child process, because it ends by exiting. The expected pattern is
  // matched against the child's stderr and also fixes the order: the callback first, then the
  // value's cleanup.
  EXPECT_EXIT(
      {
        quarn::at_thread_exit([] { std::fputs("main thread exit callback\n", stderr); });
        // Never destroyed, so only the end of the thread cleans its value.
        auto* value = new quarn::thread_specific_ptr<int>([](int* p) {
          std::fprintf(stderr, "main thread cleanup %d\n", *p);
          delete p;
        });
        value->reset(new int(7));
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "main thread exit callback\nmain thread cleanup 7");
}

TEST_F(ThreadExit, AValueStoredAgainByItsCleanupIsCleanedInTheNextPass) {
  // Lives on the test's stack and is used by the exit work, which the joins below wait for.
  int count = 0;
  auto body = [&] { quarn::detail::set_tss_data(&keys[0], &call_cleanup, &restoring_cleanup, &count, false); };
  quarn::thread t(body);
  t.join();
  EXPECT_EQ(log.events, (std::vector<std::string>{"restoring 0", "restoring 1", "restoring 2"}));
  count = 0;
  log.events.clear();
  std::thread foreign(body);
  foreign.join();
  EXPECT_EQ(log.events.size(), 3u);
}

TEST_F(ThreadExit, ACleanupThatAlwaysStoresAgainStopsAfterTheCap) {
  for (const bool foreign : {false, true}) {
    int passes = 0;
    // The value is stored again in each pass, so without a cap the thread would not end. The
    // counter shows how many passes ran, and both kinds of thread must stop at the same number.
    auto body = [&] {
      quarn::detail::set_tss_data(&keys[1], &call_cleanup, &forever_restoring_cleanup, &passes, false);
    };
    if (foreign) {
      std::thread(body).join();
    } else {
      quarn::thread(body).join();
    }
    EXPECT_EQ(passes, PTHREAD_DESTRUCTOR_ITERATIONS) << (foreign ? "std::thread" : "quarn::thread");
  }
}

TEST_F(ThreadExit, SetTssDataErasesReplacesAndCleansOnlyWhenAsked) {
  auto body = [&] {
    static char first[] = "first";
    static char second[] = "second";
    quarn::detail::set_tss_data(&keys[2], &call_cleanup, &record_key_cleanup, first, false);
    EXPECT_EQ(quarn::detail::get_tss_data(&keys[2]), first);
    // The last argument asks for the old value to be cleaned, which logs the first "cleanup
    // first".
    quarn::detail::set_tss_data(&keys[2], &call_cleanup, &record_key_cleanup, second, true);
    EXPECT_EQ(quarn::detail::get_tss_data(&keys[2]), second);
    // Null arguments erase the entry. Without the request to clean, second disappears and leaves
    // nothing in the log.
    quarn::detail::set_tss_data(&keys[2], nullptr, nullptr, nullptr, false);
    EXPECT_EQ(quarn::detail::get_tss_data(&keys[2]), nullptr);
    quarn::detail::set_tss_data(&keys[2], &call_cleanup, &record_key_cleanup, first, false);
    // Erasing with the request cleans first again, giving the second log entry. Nothing is stored
    // when the thread ends, so no third one follows.
    quarn::detail::set_tss_data(&keys[2], nullptr, nullptr, nullptr, true);
  };
  quarn::thread t(body);
  t.join();
  EXPECT_EQ(log.events, (std::vector<std::string>{"cleanup first", "cleanup first"}));
}

TEST_F(ThreadExit, LookupsAndRemovalsMakeNoRecord) {
  std::thread([] {
    EXPECT_EQ(quarn::detail::get_tss_data(&keys[0]), nullptr);
    // Erasing a key that was not set has nothing to clean and must not create the thread's record
    // either.
    quarn::detail::set_tss_data(&keys[0], nullptr, nullptr, nullptr, true);
    EXPECT_EQ(quarn::detail::get_current_thread_data(), nullptr);
    // A registration needs somewhere to be kept, so this is the step that creates the record.
    quarn::at_thread_exit([] {});
    EXPECT_NE(quarn::detail::get_current_thread_data(), nullptr);
  }).join();
}

// Counts its living objects, so that a missed cleanup leaves alive above zero and a double one
// takes it below.
struct Counted {
  static std::atomic<int> alive;
  Counted() { ++alive; }
  ~Counted() { --alive; }
};
std::atomic<int> Counted::alive{0};

TEST(ThreadSpecificPtr, EachThreadHasItsValueCleanedAtItsEnd) {
  // Must outlive the threads, because their values are cleaned through it when they end.
  quarn::thread_specific_ptr<Counted> value;
  std::vector<quarn::thread> threads;
  std::atomic<int> distinct{0};
  for (int i = 0; i < 4; ++i) {
    threads.emplace_back([&] {
      EXPECT_EQ(value.get(), nullptr);
      value.reset(new Counted);
      Counted* mine = value.get();
      quarn::this_thread::yield();
      // The yield gives the other threads a chance to store their own values, which must not
      // change this one.
      if (value.get() == mine) ++distinct;
      // Replacing the value deletes the first object, and the end of the thread deletes the
      // second. With the foreign thread's single object that makes nine created and nine
      // destroyed.
      value.reset(new Counted);
    });
  }
  std::thread foreign([&] { value.reset(new Counted); });
  foreign.join();
  for (auto& t : threads) t.join();
  EXPECT_EQ(distinct.load(), 4);
  EXPECT_EQ(Counted::alive.load(), 0);
}

TEST(ThreadSpecificPtr, CustomAndNullCleanupAndRelease) {
  // Static so that the cleanup below can use it without a capture.
  static std::atomic<int> custom_calls{0};
  int kept = 1;
  int released = 2;
  quarn::thread([&] {
    quarn::thread_specific_ptr<int> custom([](int*) { ++custom_calls; });
    // A null cleanup leaves the value alone, which matters here because kept is a local variable
    // and must not be deleted.
    quarn::thread_specific_ptr<int> none(nullptr);
    custom.reset(&kept);
    // Storing the same pointer again must not add a cleanup: both resets and the end of custom's
    // life together give one call.
    custom.reset(&kept);
    none.reset(&kept);
    EXPECT_EQ(*none, 1);
    quarn::thread_specific_ptr<int> handed;
    handed.reset(&released);
    // The default cleanup would delete the pointer, but released is a local variable. release()
    // gives it back uncleaned and leaves the slot null.
    EXPECT_EQ(handed.release(), &released);
    EXPECT_EQ(handed.get(), nullptr);
  }).join();
  EXPECT_EQ(custom_calls.load(), 1);
}

TEST(NotifyAllAtThreadExit, WakesTheWaiterAfterTheThreadEndsInEveryKindOfThread) {
  for (const bool foreign : {false, true}) {
    quarn::mutex m;
    quarn::condition_variable cv;
    bool ready = false;
    auto body = [&] {
      quarn::unique_lock<quarn::mutex> lock(m);
      ready = true;
      // The lock moves into the exit work and stays held until the thread ends. Only then is it
      // released and the waiter notified, so the waiter cannot go on earlier.
      quarn::notify_all_at_thread_exit(cv, std::move(lock));
    };
    quarn::thread launched;
    std::thread other;
    if (foreign) {
      other = std::thread(body);
    } else {
      launched = quarn::thread(body);
    }
    {
      quarn::unique_lock<quarn::mutex> lock(m);
      // If the thread has already ended, ready is true and the wait returns at once, so a
      // notification sent before this point is not missed.
      cv.wait(lock, [&] { return ready; });
    }
    // Joined inside the round because the thread uses cv and m, which are destroyed at its end.
    // The unused thread object holds no thread and needs no join.
    if (foreign) {
      other.join();
    } else {
      launched.join();
    }
  }
}

TEST(NotifyAllAtThreadExit, ALockThatDoesNotOwnItsMutexIsRefused) {
  quarn::mutex m;
  quarn::condition_variable cv;
  EXPECT_THROW(quarn::notify_all_at_thread_exit(cv, quarn::unique_lock<quarn::mutex>(m, quarn::defer_lock)),
               quarn::lock_error);
  // The refused call must leave the mutex unlocked.
  EXPECT_TRUE(m.try_lock());
  m.unlock();
}

}  // namespace
