/*
 * Exercises promises, futures, shared futures and packaged tasks, both within one thread and
 * between threads. A result or exception goes in at the promise or task and comes out at get(),
 * which blocks until the shared state is ready. Besides this path the tests cover misuse, results
 * held back until a thread ends, and interruption of a waiting thread.
 */
#include <quarn/thread/future.hpp>
#include <quarn/thread/thread.hpp>

#include <gtest/gtest.h>
#include <quarn_test/scale.hpp>

#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

using namespace std::chrono_literals;

// Runs f and reduces the future_error it throws to its code, so that the misuse table can compare
// plain values. Exceptions of other types pass through to the caller.
quarn::future_errc error_of(const std::function<void()>& f) {
  try {
    f();
  } catch (const quarn::future_error& e) {
    EXPECT_EQ(&e.code().category(), &quarn::future_category());
    return static_cast<quarn::future_errc>(e.code().value());
  }
  // The failure is recorded here because the returned no_state could equal the expected code of a
  // case and hide that nothing was thrown.
  ADD_FAILURE() << "no future_error";
  return quarn::future_errc::no_state;
}

TEST(Future, ValuesReferencesVoidAndExceptionsAcrossThreads) {
  // Repeated because get() may run before or after the matching set call, and both orders must
  // work.
  for (int round = 0; round < quarn_test::scaled(50); ++round) {
    quarn::promise<std::unique_ptr<int>> value;
    quarn::promise<int&> reference;
    quarn::promise<void> nothing;
    quarn::promise<std::string> failing;
    auto fv = value.get_future();
    auto fr = reference.get_future();
    auto fn = nothing.get_future();
    auto ff = failing.get_future();
    int target = 3;
    quarn::thread t([&] {
      value.set_value(std::make_unique<int>(7));
      reference.set_value(target);
      nothing.set_value();
      failing.set_exception(std::make_exception_ptr(std::runtime_error("bad")));
    });
    EXPECT_EQ(*fv.get(), 7);
    EXPECT_FALSE(fv.valid());
    // Equal addresses show that the reference itself came across, not a copy of target.
    EXPECT_EQ(&fr.get(), &target);
    fn.get();
    EXPECT_THROW(ff.get(), std::runtime_error);
    // The thread uses the promises and target by reference, so it must end before they go out of
    // scope at the end of the round.
    t.join();
  }
}

TEST(Future, SharedFutureGivesTheResultToEveryCopy) {
  quarn::promise<int> p;
  quarn::shared_future<int> a = p.get_future().share();
  quarn::shared_future<int> b = a;
  EXPECT_EQ(a.wait_for(1ms), quarn::future_status::timeout);
  p.set_value(5);
  EXPECT_EQ(a.get(), 5);
  EXPECT_EQ(b.get(), 5);
  // The deadline has passed by the time it is checked, but a ready state is reported as ready and
  // not as timeout.
  EXPECT_EQ(b.wait_until(std::chrono::system_clock::now()), quarn::future_status::ready);
}

TEST(Future, MisuseIsAFutureErrorWithItsCode) {
  struct Case {
    const char* name;
    std::function<void()> misuse;
    quarn::future_errc expected;
  };
  const Case cases[] = {
      {"future retrieved twice",
       [] {
         quarn::promise<int> p;
         // The returned future is dropped at once, yet the promise still counts as having handed
         // it out.
         p.get_future();
         p.get_future();
       },
       quarn::future_errc::future_already_retrieved},
      {"promise satisfied twice",
       [] {
         quarn::promise<int> p;
         p.set_value(1);
         // Setting an exception after a value is refused just like setting a second value, since
         // either one satisfies the promise.
         p.set_exception(std::make_exception_ptr(1));
       },
       quarn::future_errc::promise_already_satisfied},
      {"empty future", [] { quarn::future<int>().get(); }, quarn::future_errc::no_state},
      {"moved-from promise",
       [] {
         quarn::promise<int> p;
         quarn::promise<int> q(std::move(p));
         p.set_value(1);
       },
       quarn::future_errc::no_state},
      {"broken promise",
       [] {
         // Declared outside the inner block so that it outlives the promise, whose destruction
         // without a value stores the error that get() then throws.
         quarn::future<int> f;
         {
           quarn::promise<int> p;
           f = p.get_future();
         }
         f.get();
       },
       quarn::future_errc::broken_promise},
      {"task run twice",
       [] {
         quarn::packaged_task<int()> task([] { return 1; });
         task();
         task();
       },
       quarn::future_errc::promise_already_satisfied},
      {"task destroyed unrun",
       [] {
         quarn::future<void> f;
         {
           quarn::packaged_task<void()> task([] {});
           f = task.get_future();
         }
         f.get();
       },
       quarn::future_errc::broken_promise},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(error_of(c.misuse), c.expected);
  }
}

TEST(Future, PackagedTaskRunsInAThreadAndStoresExceptions) {
  quarn::packaged_task<int(int, int)> add([](int a, int b) { return a + b; });
  auto sum = add.get_future();
  // The task moves into the thread, and sum stays connected to its shared state. The arguments 2
  // and 3 are passed when the thread calls it.
  quarn::thread t(std::move(add), 2, 3);
  EXPECT_EQ(sum.get(), 5);
  t.join();

  quarn::packaged_task<std::string(const std::string&)> fail(
      [](const std::string& s) -> std::string { throw std::invalid_argument(s); });
  auto f = fail.get_future();
  // The call itself does not throw; the exception goes into the shared state and comes out at
  // get().
  fail("no");
  EXPECT_THROW(f.get(), std::invalid_argument);
  // A reset task has a new shared state, so it may hand out a future and run a second time.
  fail.reset();
  auto again = fail.get_future();
  fail("again");
  EXPECT_THROW(again.get(), std::invalid_argument);
}

// The value becomes ready only when the setting thread ends, and a waiter that has not joined
// that thread still wakes.
TEST(Future, ReadyAtThreadExitWakesAWaiterBeforeAnyJoin) {
  for (const bool task : {false, true}) {
    quarn::promise<int> p;
    quarn::packaged_task<int()> job([] { return 9; });
    // Both sources are built in each pass, but only the chosen one gives its future and is set by
    // the thread.
    quarn::future<int> f = task ? job.get_future() : p.get_future();
    std::atomic<bool> set{false};
    std::atomic<bool> release{false};
    quarn::thread t([&] {
      if (task) {
        job.make_ready_at_thread_exit();
      } else {
        p.set_value_at_thread_exit(9);
      }
      // From here the value is stored but the thread is kept alive, which is the moment the test
      // wants to look at.
      set = true;
      while (!release) quarn::this_thread::yield();
    });
    while (!set) quarn::this_thread::yield();
    // The result is already set, so this timeout comes only from the thread not having ended.
    EXPECT_EQ(f.wait_for(5ms), quarn::future_status::timeout);
    release = true;
    EXPECT_EQ(f.get(), 9);
    t.join();
  }
}

TEST(Future, ReadyAtExitOfAThreadNotStartedByTheLibrary) {
  quarn::promise<int> p;
  auto f = p.get_future();
  // A plain std::thread must also make the value ready when it ends, although the library did not
  // start it.
  std::thread t([&] { p.set_value_at_thread_exit(4); });
  EXPECT_EQ(f.get(), 4);
  t.join();
}

TEST(Future, WaitingIsAnInterruptionPoint) {
  quarn::promise<int> p;
  auto f = p.get_future();
  std::atomic<bool> interrupted{false};
  quarn::thread t([&] {
    try {
      // The promise is not set while the thread runs, so only the interruption can end this wait.
      // The request may arrive before the wait starts; it then stays pending and takes effect
      // here.
      f.wait();
    } catch (const quarn::thread_interrupted&) {
      interrupted = true;
    }
  });
  t.interrupt();
  t.join();
  EXPECT_TRUE(interrupted.load());
}

}  // namespace
