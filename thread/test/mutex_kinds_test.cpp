/*
 * Tests the mutex kinds with real threads: exclusion, recursion, timeouts, shared ownership and
 * locking of several mutexes together. Checks that need a second owner run in another thread,
 * since what a lock attempt does depends on who holds the mutex. The helper threads are joined
 * before the results or the mutex are used further, so the test thread reads plain variables
 * without a lock.
 */
#include <quarn/thread/locks.hpp>
#include <quarn/thread/recursive_mutex.hpp>
#include <quarn/thread/shared_mutex.hpp>
#include <quarn/thread/thread.hpp>
#include <quarn/thread/timed_mutex.hpp>

#include <gtest/gtest.h>
#include <quarn_test/scale.hpp>

#include <atomic>
#include <chrono>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Increments under the lock from several threads; a mutex that lets two in loses counts.
template <class Mutex, class Lock>
void count_under_lock(Mutex& m) {
  const int per_thread = quarn_test::scaled(5000);
  // Deliberately a plain long: only the mutex under test keeps the increments of the three threads
  // from overwriting one another.
  long counter = 0;
  std::vector<quarn::thread> threads;
  for (int i = 0; i < 3; ++i) {
    threads.emplace_back([&] {
      for (int k = 0; k < per_thread; ++k) {
        Lock lock(m);
        ++counter;
      }
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(counter, 3L * per_thread);
}

TEST(MutexKinds, MutualExclusion) {
  quarn::recursive_mutex recursive;
  // The lock types vary from kind to kind so that both lock_guard and unique_lock are used with
  // these mutexes.
  count_under_lock<quarn::recursive_mutex, quarn::lock_guard<quarn::recursive_mutex>>(recursive);
  quarn::timed_mutex timed;
  count_under_lock<quarn::timed_mutex, quarn::unique_lock<quarn::timed_mutex>>(timed);
  quarn::recursive_timed_mutex recursive_timed;
  count_under_lock<quarn::recursive_timed_mutex, quarn::lock_guard<quarn::recursive_timed_mutex>>(
      recursive_timed);
  quarn::shared_mutex shared;
  count_under_lock<quarn::shared_mutex, quarn::unique_lock<quarn::shared_mutex>>(shared);
}

TEST(MutexKinds, RecursiveOwnersRelockAndOthersWait) {
  quarn::recursive_mutex r;
  quarn::recursive_timed_mutex rt;
  r.lock();
  EXPECT_TRUE(r.try_lock());
  rt.lock();
  EXPECT_TRUE(rt.try_lock_for(1ms));
  quarn::thread other([&] {
    // The owner could lock both mutexes again, but for a different thread they are taken.
    EXPECT_FALSE(r.try_lock());
    EXPECT_FALSE(rt.try_lock_for(5ms));
  });
  other.join();
  // Each mutex was locked twice and becomes free only at the second unlock. The thread below shows
  // that both counts went back to zero.
  r.unlock();
  r.unlock();
  rt.unlock();
  rt.unlock();
  quarn::thread after([&] {
    EXPECT_TRUE(r.try_lock());
    r.unlock();
    EXPECT_TRUE(rt.try_lock());
    rt.unlock();
  });
  after.join();
}

TEST(MutexKinds, TimedLocksTimeOutOnEveryClock) {
  quarn::timed_mutex m;
  m.lock();
  // The attempts run in another thread because m is not recursive and its owner may not try to
  // lock it again.
  quarn::thread other([&] {
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(m.try_lock());
    EXPECT_FALSE(m.try_lock_for(10ms));
    EXPECT_FALSE(m.try_lock_until(std::chrono::system_clock::now() + 5ms));
    // A deadline already in the past must fail at once instead of waiting.
    EXPECT_FALSE(m.try_lock_until(std::chrono::steady_clock::now() - 1s));
    quarn::unique_lock<quarn::timed_mutex> lock(m, 2ms);
    EXPECT_FALSE(lock.owns_lock());
    // The waits of 10ms, 5ms and 2ms add up to 17ms. The plain try_lock and the past deadline add
    // nothing to this lower bound.
    EXPECT_GE(std::chrono::steady_clock::now() - start, 17ms);
  });
  other.join();
  m.unlock();
  // The mutex is free now, so the lock is taken at once and the hour is not used.
  quarn::unique_lock<quarn::timed_mutex> lock(m, std::chrono::steady_clock::now() + 1h);
  EXPECT_TRUE(lock.owns_lock());
}

TEST(MutexKinds, SharedMutexReadersTogetherWriterAlone) {
  quarn::shared_mutex m;
  quarn::shared_lock<quarn::shared_mutex> first(m);
  quarn::thread reader([&] {
    EXPECT_TRUE(m.try_lock_shared());
    m.unlock_shared();
    // The test thread's shared lock is enough to keep a writer out, even though this thread has
    // given up its own.
    EXPECT_FALSE(m.try_lock());
    EXPECT_FALSE(m.try_lock_for(2ms));
  });
  reader.join();
  std::atomic<bool> writing{false};
  quarn::thread writer([&] {
    quarn::unique_lock<quarn::shared_mutex> w(m);
    writing = true;
  });
  // A waiting writer holds off new readers.
  while (!writing) {
    // While first is held the writer cannot get in, so writing stays false and the loop ends only
    // here, once the waiting writer makes a new reader time out.
    if (!m.try_lock_shared_for(1ms)) break;
    m.unlock_shared();
    quarn::this_thread::yield();
  }
  // Must come before the join, since the writer waits for this reader to leave.
  first.unlock();
  writer.join();
  EXPECT_TRUE(writing.load());
  EXPECT_TRUE(m.try_lock_shared_until(std::chrono::system_clock::now() + 1s));
  m.unlock_shared();
}

TEST(MutexKinds, LockingSeveralInOppositeOrdersDoesNotDeadlock) {
  quarn::mutex a;
  quarn::timed_mutex b;
  const int rounds = quarn_test::scaled(2000);
  quarn::thread one([&] {
    // This thread names a first and the other names b first. Taking them one by one in those
    // orders could leave each thread holding what the other needs, and the joins would hang.
    for (int i = 0; i < rounds; ++i) quarn::scoped_lock both(a, b);
  });
  quarn::thread two([&] {
    for (int i = 0; i < rounds; ++i) {
      quarn::lock(b, a);
      a.unlock();
      b.unlock();
    }
  });
  one.join();
  two.join();
  // The result -1 means that both were locked; a failure would give the index of the mutex that
  // was taken. Both must be unlocked afterwards.
  EXPECT_EQ(quarn::try_lock(a, b), -1);
  a.unlock();
  b.unlock();
}

}  // namespace
