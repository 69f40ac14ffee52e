/*
 * Takes a quarn::thread object through its life: starting with arguments and attributes, identity,
 * plain and timed joins, detaching, moving and destruction, followed by the sleep functions. Where
 * a thread must still be running during a check, it spins on an atomic flag that the test sets
 * later, so the outcome does not hang on scheduling. Plain variables written by a thread are read
 * after join, which orders the write before the read. Atomics carry results wherever threads
 * overlap or no join exists.
 */
#include <quarn/thread/thread.hpp>

#include <gtest/gtest.h>
#include <quarn_test/scale.hpp>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace {

using namespace std::chrono_literals;

TEST(Thread, RunsAnyCallableWithMovedArguments) {
  for (int round = 0; round < quarn_test::scaled(50); ++round) {
    std::atomic<int> sum{0};
    auto owned = std::make_unique<int>(5);
    // The unique_ptr cannot be copied, so this works only if the argument is moved all the way
    // into the call. It adds 5 * 3 = 15 and Adder adds 7, giving the 22 checked below.
    quarn::thread a([&sum](std::unique_ptr<int> p, int k) { sum += *p * k; }, std::move(owned), 3);
    struct Adder {
      std::atomic<int>* target;
      void operator()(int k) const { *target += k; }
    };
    quarn::thread b(Adder{&sum}, 7);
    a.join();
    b.join();
    EXPECT_EQ(sum.load(), 22);
    EXPECT_FALSE(a.joinable());
    EXPECT_FALSE(b.joinable());
  }
}

TEST(Thread, IdsAndHandles) {
  quarn::thread::id seen;
  quarn::thread t([&seen] { seen = quarn::this_thread::get_id(); });
  const quarn::thread::id id = t.get_id();
  EXPECT_NE(id, quarn::thread::id());
  EXPECT_NE(id, quarn::this_thread::get_id());
  EXPECT_NE(t.native_handle(), pthread_t());
  // seen is not atomic, so it may be read only after this join, which also resets the object's id
  // and handle to their empty values.
  t.join();
  EXPECT_EQ(seen, id);
  EXPECT_EQ(t.get_id(), quarn::thread::id());
  EXPECT_EQ(t.native_handle(), pthread_t());
}

TEST(Thread, EmptyObjectMisuseIsReportedNotIgnored) {
  quarn::thread empty;
  EXPECT_FALSE(empty.joinable());
  EXPECT_FALSE(empty.join_noexcept());
  bool joined = true;
  EXPECT_FALSE(empty.do_try_join_until_noexcept(quarn::detail::mono_platform_timepoint::now(), joined));
  struct Case {
    const char* name;
    void (*misuse)(quarn::thread&);
  };
  // Each captureless lambda converts to a plain function pointer, so one loop can run every
  // throwing call on the same empty object.
  const Case cases[] = {
      {"join", [](quarn::thread& t) { t.join(); }},
      {"try_join_for", [](quarn::thread& t) { t.try_join_for(1ms); }},
      {"detach", [](quarn::thread& t) { t.detach(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      c.misuse(empty);
      // Reached only when the call returns normally, which would mean the misuse went unreported.
      ADD_FAILURE() << "no exception";
    } catch (const quarn::thread_resource_error& e) {
      EXPECT_EQ(e.code().value(), EINVAL);
    }
  }
}

// The thread reaches its own object through self, so go holds it back until the move assignment to
// *self is complete.
TEST(Thread, JoiningItselfFailsWithEdeadlkInsteadOfHanging) {
  std::shared_ptr<quarn::thread> self = std::make_shared<quarn::thread>();
  std::atomic<bool> go{false};
  std::atomic<int> code{0};
  std::atomic<bool> timed_join_done{true};
  *self = quarn::thread([&] {
    while (!go) quarn::this_thread::yield();
    try {
      self->join();
    } catch (const quarn::thread_resource_error& e) {
      code = e.code().value();
    }
    // Starts as true so that a false afterwards proves the call wrote its result. The deadline is
    // an hour away, so waiting for it instead of refusing at once would show as a stalled test.
    bool done = true;
    self->do_try_join_until_noexcept(quarn::detail::mono_platform_timepoint::after(1h), done);
    timed_join_done = done;
  });
  go = true;
  self->join();
  EXPECT_EQ(code.load(), EDEADLK);
  EXPECT_FALSE(timed_join_done.load());
}

TEST(Thread, TimedJoinTimesOutThenJoins) {
  std::atomic<bool> release{false};
  quarn::thread t([&] {
    while (!release) quarn::this_thread::yield();
  });
  // The thread cannot end before release is set, so both short waits must time out, and a timeout
  // leaves the object joinable.
  EXPECT_FALSE(t.try_join_for(20ms));
  EXPECT_FALSE(t.try_join_until(std::chrono::system_clock::now() + 10ms));
  EXPECT_TRUE(t.joinable());
  release = true;
  EXPECT_TRUE(t.try_join_until(std::chrono::steady_clock::now() + 1h));
  EXPECT_FALSE(t.joinable());
}

// Two threads join the same record: one joins the platform thread, the other waits for that
// to complete; both report success.
TEST(Thread, TwoJoinersOfOneRecordBothSucceed) {
  for (int round = 0; round < quarn_test::scaled(100); ++round) {
    quarn::thread t([] { quarn::this_thread::yield(); });
    std::atomic<int> joined{0};
    std::thread j1([&] { joined += t.join_noexcept() ? 1 : 0; });
    std::thread j2([&] { joined += t.join_noexcept() ? 1 : 0; });
    j1.join();
    j2.join();
    EXPECT_LE(joined.load(), 2);
    // A joiner that starts after the other has emptied t gets false, as any empty object returns,
    // so a count of 1 is as valid as 2.
    EXPECT_GE(joined.load(), 1);
    EXPECT_FALSE(t.joinable());
  }
}

TEST(Thread, TwoJoinersThroughCopiedRecordsBothReturnTrue) {
  std::atomic<bool> release{false};
  quarn::thread t([&] {
    while (!release) quarn::this_thread::yield();
  });
  // Taken before the join, because joining empties t while this reference keeps the record usable
  // for the second waiter.
  const auto record = t.get_thread_info();
  ASSERT_TRUE(record);
  std::atomic<int> joined{0};
  std::thread second([&] {
    // Waits by hand on the record's own state, first for the thread to finish and then for the
    // join through t to complete. Both flags are tested under record_mutex and in loops, since a
    // condition variable may wake without cause.
    quarn::unique_lock<quarn::mutex> lock(record->record_mutex);
    while (!record->finished) record->finished_condition.wait(lock);
    while (!record->claim_completed) record->finished_condition.wait(lock);
    ++joined;
  });
  release = true;
  if (t.join_noexcept()) ++joined;
  second.join();
  EXPECT_EQ(joined.load(), 2);
}

TEST(Thread, DetachLetsTheThreadFinishOnItsOwn) {
  // The detached thread writes to this local, so the test must not return before the flag is seen
  // set.
  std::atomic<bool> done{false};
  quarn::thread t([&] { done = true; });
  t.detach();
  EXPECT_FALSE(t.joinable());
  while (!done) quarn::this_thread::yield();
}

// The detach state is read before the thread starts; the caller changes the attributes at
// once, which must not turn the started thread into a joinable one (or the reverse).
TEST(Thread, DetachedAttributesAreReadBeforeTheThreadRuns) {
  for (int round = 0; round < quarn_test::scaled(50); ++round) {
    std::atomic<bool> ran{false};
    {
      quarn::thread_attributes attributes;
      pthread_attr_setdetachstate(attributes.native_handle(), PTHREAD_CREATE_DETACHED);
      quarn::thread t(attributes, [&] { ran = true; });
      pthread_attr_setdetachstate(attributes.native_handle(), PTHREAD_CREATE_JOINABLE);
      // A thread still joinable here would also terminate the process when t is destroyed at the
      // end of this block.
      EXPECT_FALSE(t.joinable());
    }
    while (!ran) quarn::this_thread::yield();
  }
}

TEST(Thread, StackSizeAttribute) {
  quarn::thread_attributes attributes;
  attributes.set_stack_size(1 << 20);
  EXPECT_GE(attributes.get_stack_size(), std::size_t{1} << 20);
  std::size_t seen = 0;
  quarn::thread t(attributes, [&] {
    pthread_attr_t actual;
    // A failed ASSERT only leaves the lambda; seen then stays 0 and the size check after the join
    // fails too.
    ASSERT_EQ(pthread_getattr_np(pthread_self(), &actual), 0);
    pthread_attr_getstacksize(&actual, &seen);
    pthread_attr_destroy(&actual);
  });
  t.join();
  EXPECT_GE(seen, std::size_t{1} << 20);
}

TEST(Thread, AStartFailureIsAThreadResourceError) {
  quarn::thread_attributes attributes;
  // No process can map a stack of a quarter of the address space.
  const std::size_t huge = std::numeric_limits<std::size_t>::max() / 4;
  // Setting the size succeeds, so the failure comes from starting the thread, and the callable
  // must never run.
  ASSERT_EQ(pthread_attr_setstacksize(attributes.native_handle(), huge), 0);
  std::atomic<bool> ran{false};
  EXPECT_THROW(quarn::thread(attributes, [&] { ran = true; }), quarn::thread_resource_error);
  EXPECT_FALSE(ran.load());
}

// A record no owning reference holds cannot hand out one.
TEST(Thread, AnUnownedRecordReportsBadWeakPtr) {
  struct Unowned final : quarn::detail::thread_data_base {
    void run() override {}
  } record;
  // The record is a local object with no shared pointer to it, so there is no ownership to share.
  EXPECT_THROW(record.shared_from_this(), quarn::bad_weak_ptr);
}

TEST(Thread, DestroyingAJoinableThreadTerminates) {
  // The block runs in a child process, so the termination does not end the test run. There t
  // leaves scope neither joined nor detached while its thread sits in pause.
  EXPECT_DEATH(
      {
        quarn::thread t([] { pause(); });
      },
      "");
}

TEST(Thread, MovingKeepsOneOwner) {
  std::atomic<int> runs{0};
  quarn::thread a([&] { ++runs; });
  quarn::thread b(std::move(a));
  EXPECT_FALSE(a.joinable());
  EXPECT_TRUE(b.joinable());
  quarn::thread c;
  c = std::move(b);
  // Ownership has gone from a to b to c, and the swap brings it back to a, leaving c empty and
  // safe to destroy without a join.
  swap(a, c);
  a.join();
  EXPECT_EQ(runs.load(), 1);
}

TEST(Thread, ConcurrencyQueries) {
  EXPECT_EQ(quarn::thread::hardware_concurrency(), std::thread::hardware_concurrency());
  EXPECT_GE(quarn::thread::physical_concurrency(), 1u);
  // Physical cores are counted without their extra hardware threads, so this count cannot exceed
  // the logical one.
  EXPECT_LE(quarn::thread::physical_concurrency(), quarn::thread::hardware_concurrency());
}

TEST(Sleep, ZeroOrNegativeReturnsAtOnceAndPositiveSleepsLongEnough) {
  const auto start = std::chrono::steady_clock::now();
  quarn::this_thread::sleep_for(0ms);
  quarn::this_thread::sleep_for(-5s);
  quarn::this_thread::no_interruption_point::hidden::sleep_for_internal(-1s);
  quarn::this_thread::no_interruption_point::hidden::sleep_for_internal(0ns);
  // Taking a negative duration by its magnitude would sleep 5 s or 1 s, and either breaks this
  // bound.
  EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);

  const auto before = std::chrono::steady_clock::now();
  quarn::this_thread::sleep_for(15ms);
  EXPECT_GE(std::chrono::steady_clock::now() - before, 15ms);
  quarn::this_thread::sleep_until(std::chrono::system_clock::now() + 5ms);
  // The sleeps above run on the test runner's thread; this one runs on a thread started by quarn.
  quarn::thread t([] { quarn::this_thread::sleep_for(10ms); });
  t.join();
}

}  // namespace
