// The lock pool on its own: locks, wait-state lists, notification and the timed waits, with
// real threads and the futex calls counted.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstddef>
#include <ctime>
#include <limits>
#include <memory>
#include <quarn_test/scale.hpp>
#include <thread>
#include <vector>

#include "failing_allocation.hpp"
#include "futex_calls.hpp"
#include "pool_access.hpp"

namespace {

using namespace quarn_test;
using std::chrono::milliseconds;
using std::chrono::nanoseconds;
using std::chrono::steady_clock;

// Each test uses its own entries, so that the tests may run in one process in any order.
constexpr std::size_t lock_entry = 0x01;
constexpr std::size_t contention_entry = 0x02;
constexpr std::size_t sharing_entry = 0x03;
// The growth test expects a first capacity of 2. A list keeps its capacity once grown, so nothing
// else may have grown one in this entry before.
constexpr std::size_t growth_entry = 0x04;
constexpr std::size_t removal_entry = 0x05;
constexpr std::size_t notify_entry = 0x06;
constexpr std::size_t waiting_entry = 0x07;
constexpr std::size_t timed_entry = 0x08;
// Two tests use this entry. One starts by expecting no list; the other passes null wait states and
// never allocates, so either may run first.
constexpr std::size_t memory_entry = 0x09;
constexpr std::size_t expiry_entry = 0x0a;

timespec clock_now(clockid_t clock) {
  timespec now{};
  clock_gettime(clock, &now);
  return now;
}

timespec shifted(timespec t, milliseconds by) {
  const auto ns = nanoseconds(t.tv_nsec) + by;
  // Rounding down keeps tv_nsec within 0 to 999,999,999 for negative shifts too. From 5,000,000
  // ns, a shift of -20 ms gives -15,000,000 ns: the floor is -1 s and 985,000,000 ns remain.
  // Rounding toward zero would leave a negative tv_nsec, which the waits treat as an invalid
  // deadline.
  const auto whole = std::chrono::floor<std::chrono::seconds>(ns);
  t.tv_sec += static_cast<std::time_t>(whole.count());
  t.tv_nsec = static_cast<long>((ns - whole).count());
  return t;
}

// The threads waiting on one address through the pool protocol, until its value changes.
class waiters_on {
 public:
  // The threads use this object through its address, so it must stay where it is; the notification
  // test holds its groups by unique_ptr for that. threads_ is declared last, so the members the
  // threads use are set before the first one starts.
  waiters_on(std::size_t entry, int count) : entry_(entry) {
    for (int i = 0; i < count; ++i) {
      threads_.emplace_back([this] {
        void* ls = lock_pool::short_lock(entry_);
        void* ws = lock_pool::allocate_wait_state(ls, &value_);
        // The count rises under the lock, and until the value changes the thread gives the lock up
        // only inside wait. Whoever holds the lock and reads the full count therefore knows that
        // every thread has got as far as waiting.
        ++asleep_;
        while (value_ == 0) lock_pool::wait(ls, ws);
        // Reached only once value_ has changed, so this counts threads that saw the change; a
        // wake-up without one goes round the loop again.
        ++woken_;
        lock_pool::free_wait_state(ls, ws);
        lock_pool::unlock(ls);
      });
    }
  }
  ~waiters_on() { join(); }

  // Returns once every thread has its wait state.
  void wait_until_all_asleep() {
    for (;;) {
      void* ls = lock_pool::short_lock(entry_);
      const bool all = asleep_ == static_cast<int>(threads_.size());
      lock_pool::unlock(ls);
      if (all) return;
      std::this_thread::yield();
    }
  }
  // Changes the value and notifies within one hold of the lock, so no waiter can look at the value
  // in between and then sleep through the notification. The value stays 1, so further calls serve
  // only to wake more waiters.
  void change_and(void (*notify)(void*, const volatile void*)) {
    void* ls = lock_pool::short_lock(entry_);
    value_ = 1;
    notify(ls, &value_);
    lock_pool::unlock(ls);
  }
  int woken() {
    void* ls = lock_pool::short_lock(entry_);
    const int result = woken_;
    lock_pool::unlock(ls);
    return result;
  }
  void join() {
    for (auto& t : threads_) {
      if (t.joinable()) t.join();
    }
  }

 private:
  std::size_t entry_;
  int value_ = 0;  // guarded by the entry's lock, as are the counts
  int asleep_ = 0;
  int woken_ = 0;
  std::vector<std::thread> threads_;
};

TEST(LockPoolLock, HashesAgreeingInTheLowByteShareOneEntry) {
  struct row {
    std::size_t hash, other;
  };
  // Only the low byte chooses the entry: 0x12a ends in 2a like its partner, and SIZE_MAX - 0x7f
  // ends in 80.
  constexpr row rows[] = {{0x00, 0x100}, {0x2a, 0x12a}, {0xff, 0xabcdff}, {0x80, SIZE_MAX - 0x7f}};
  for (const row& r : rows) {
    SCOPED_TRACE(r.other);
    void* a = lock_pool::short_lock(r.hash);
    lock_pool::unlock(a);
    void* b = lock_pool::long_lock(r.other);
    lock_pool::unlock(b);
    EXPECT_EQ(a, b);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(a) % 64, 0u);
  }
  void* first = lock_pool::short_lock(0);
  lock_pool::unlock(first);
  void* second = lock_pool::short_lock(1);
  lock_pool::unlock(second);
  EXPECT_EQ(static_cast<char*>(second) - static_cast<char*>(first), 64);
}

TEST(LockPoolLock, UncontendedLockAndUnlockMakeNoSystemCallAndCountTheUnlock) {
  const long calls = futex_calls();
  for (int i = 0; i < 1000; ++i) {
    void* ls = lock_pool::short_lock(lock_entry);
    const std::uint32_t held = lock_word(ls);
    EXPECT_EQ(held & 3u, 1u);
    lock_pool::unlock(ls);
    // Bit 0 of the word says held and bit 1 contended; the rest counts unlocks. Unlocking clears
    // the held bit and adds 4: from a word of 0, the lock makes 1 and the unlock 4, then 5 and 8.
    // The check is relative because another test uses this entry too.
    EXPECT_EQ(lock_word(ls), held - 1 + 4);
  }
  EXPECT_EQ(futex_calls(), calls);
}

TEST(LockPoolLock, ExcludesContendingThreadsAndEndsUncontended) {
  const int rounds = scaled(20000);
  constexpr int thread_count = 4;
  long counter = 0;  // guarded by the pool lock only
  std::vector<std::thread> threads;
  for (int t = 0; t < thread_count; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < rounds; ++i) {
        void* ls = lock_pool::short_lock(contention_entry);
        ++counter;
        lock_pool::unlock(ls);
      }
    });
  }
  for (auto& t : threads) t.join();
  void* ls = lock_pool::short_lock(contention_entry);
  EXPECT_EQ(counter, long{rounds} * thread_count);
  lock_pool::unlock(ls);
  // All threads have gone and this thread's unlock was the last, so nobody can be waiting and both
  // low bits must be clear.
  EXPECT_EQ(lock_word(ls) & 3u, 0u) << "a contended bit left set makes every unlock a system call";
}

TEST(LockPoolWaitStates, OneRecordPerAddressSharedByItsWaiters) {
  int a = 0, b = 0;
  void* ls = lock_pool::short_lock(sharing_entry);
  void* first = lock_pool::allocate_wait_state(ls, &a);
  void* again = lock_pool::allocate_wait_state(ls, &a);
  void* other = lock_pool::allocate_wait_state(ls, &b);
  EXPECT_EQ(first, again);
  EXPECT_NE(first, other);
  EXPECT_EQ(state(first).references, 2u);
  EXPECT_EQ(slot(ls).list->size, 2u);

  // The record of a has two references, so this free only counts down from 2 to 1. The next one
  // takes its slot out of use, and the record of b moves from slot 1 to slot 0.
  lock_pool::free_wait_state(ls, first);
  EXPECT_EQ(slot(ls).list->size, 2u) << "a is still waited on";
  lock_pool::free_wait_state(ls, first);
  lock_pool::free_wait_state(ls, other);
  lock_pool::free_wait_state(ls, nullptr);
  EXPECT_EQ(slot(ls).list->size, 0u);
  lock_pool::unlock(ls);
}

TEST(LockPoolWaitStates, ListDoublesWhenFullAndKeepsItsRecords) {
  struct row {
    std::size_t addresses, capacity;
  };
  // The list starts with room for 2 and doubles when a new address finds it full: the third
  // address makes it 4, the fifth 8, the ninth 16 and the seventeenth 32. The rows build on one
  // another, as each adds only the addresses still missing.
  constexpr row rows[] = {{1, 2}, {2, 2}, {3, 4}, {4, 4}, {5, 8}, {9, 16}, {17, 32}};
  int values[17];
  std::vector<void*> records;
  void* ls = lock_pool::short_lock(growth_entry);
  for (const row& r : rows) {
    SCOPED_TRACE(r.addresses);
    while (records.size() < r.addresses) {
      records.push_back(lock_pool::allocate_wait_state(ls, &values[records.size()]));
    }
    EXPECT_EQ(slot(ls).list->size, r.addresses);
    EXPECT_EQ(slot(ls).list->capacity, r.capacity);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(slot(ls).list) % 16, 0u);
    for (std::size_t i = 0; i < records.size(); ++i) {
      // Growing copies the list but does not move the records, so a known address still yields the
      // same pointer. The lookup adds a reference and the free below takes it back, which leaves
      // the record in use.
      EXPECT_EQ(lock_pool::allocate_wait_state(ls, &values[i]), records[i]);
      lock_pool::free_wait_state(ls, records[i]);
    }
  }
  for (void* ws : records) lock_pool::free_wait_state(ls, ws);
  EXPECT_EQ(slot(ls).list->size, 0u);
  std::vector<void*> reused;
  for (std::size_t i = 0; i < records.size(); ++i) {
    reused.push_back(lock_pool::allocate_wait_state(ls, &values[i]));
  }
  for (void* ws : reused) lock_pool::free_wait_state(ls, ws);
  // Freeing with moves changes the order of the cached records: r0, r1, r2 freed in that order end
  // up as r2, r1, r0. Only the sets are the same, so both are sorted before the comparison.
  std::sort(records.begin(), records.end());
  std::sort(reused.begin(), reused.end());
  EXPECT_EQ(reused, records) << "the cached records serve new addresses";
  lock_pool::unlock(ls);
}

TEST(LockPoolWaitStates, FreeingAMiddleSlotMovesTheLastOneIntoItAndCachesTheRecord) {
  int a = 0, b = 0, c = 0, d = 0;
  void* ls = lock_pool::short_lock(removal_entry);
  void* wa = lock_pool::allocate_wait_state(ls, &a);
  void* wb = lock_pool::allocate_wait_state(ls, &b);
  void* wc = lock_pool::allocate_wait_state(ls, &c);
  // Taken after the third address, since going from 2 to 4 places replaces the list. At most three
  // addresses are in use from here on, so it is not replaced again.
  pool::wait_state_list* list = slot(ls).list;

  // b sits in slot 1 and the last used slot is 2. The address and record of c move to 1, the
  // record of b goes to 2 as the first cached one, and address 2 is cleared.
  lock_pool::free_wait_state(ls, wb);
  ASSERT_EQ(list->size, 2u);
  EXPECT_EQ(pool::addresses(list)[1], static_cast<const volatile void*>(&c));
  EXPECT_EQ(pool::states(list)[1], wc);
  EXPECT_EQ(state(wc).index, 1u);
  EXPECT_EQ(pool::addresses(list)[2], nullptr);
  EXPECT_EQ(pool::states(list)[2], wb);
  EXPECT_EQ(state(wb).index, 2u);

  EXPECT_EQ(lock_pool::allocate_wait_state(ls, &d), wb) << "the cached record serves d";
  EXPECT_EQ(pool::addresses(list)[2], static_cast<const volatile void*>(&d));

  lock_pool::free_wait_state(ls, wc);  // the last used slot: nothing moves but the record
  EXPECT_EQ(pool::addresses(list)[0], static_cast<const volatile void*>(&a));
  // Slot 2, holding d, was the last in use, so it has filled the hole that c left at 1, and the
  // index in wb followed. The frees below rely on that index to find their slots.
  EXPECT_EQ(pool::addresses(list)[1], static_cast<const volatile void*>(&d));
  EXPECT_EQ(state(wb).index, 1u);
  lock_pool::free_wait_state(ls, wa);
  lock_pool::free_wait_state(ls, wb);
  EXPECT_EQ(list->size, 0u);
  lock_pool::unlock(ls);
}

TEST(LockPoolWaitStates, RunningOutOfMemoryReturnsNullAndChangesNothing) {
  int values[3];
  void* ls = lock_pool::short_lock(memory_entry);
  {
    out_of_memory failing;
    EXPECT_EQ(lock_pool::allocate_wait_state(ls, &values[0]), nullptr) << "no list yet";
    EXPECT_EQ(slot(ls).list, nullptr);
  }
  void* w0 = lock_pool::allocate_wait_state(ls, &values[0]);
  ASSERT_NE(w0, nullptr);
  pool::wait_state_list* list = slot(ls).list;
  {
    out_of_memory failing;
    // The list has a free place, but the record cannot be made. Address and size are written only
    // after the record exists, so a failure leaves the list as it was.
    EXPECT_EQ(lock_pool::allocate_wait_state(ls, &values[1]), nullptr) << "no record";
    EXPECT_EQ(list->size, 1u);
    EXPECT_EQ(lock_pool::allocate_wait_state(ls, &values[0]), w0) << "the address is known";
  }
  void* w1 = lock_pool::allocate_wait_state(ls, &values[1]);
  {
    out_of_memory failing;
    // Here it is the doubling that fails, before the old list has been touched, so the slot, the
    // size and the capacity stay the same.
    EXPECT_EQ(lock_pool::allocate_wait_state(ls, &values[2]), nullptr) << "the list is full";
    EXPECT_EQ(slot(ls).list, list);
    EXPECT_EQ(list->size, 2u);
    EXPECT_EQ(list->capacity, 2u);
  }
  // w0 is listed twice because the lookup of the known address above gave it a second reference.
  for (void* ws : {w0, w0, w1}) lock_pool::free_wait_state(ls, ws);
  lock_pool::unlock(ls);
}

TEST(LockPoolNotify, WithNobodyWaitingMakesNoSystemCallButCountsTheNotification) {
  int watched = 0, unwatched = 0;
  const long calls = futex_calls();
  void* ls = lock_pool::short_lock(notify_entry);
  lock_pool::notify_one(ls, &unwatched);  // no list at all
  void* ws = lock_pool::allocate_wait_state(ls, &watched);
  lock_pool::notify_all(ls, &unwatched);  // a list without the address
  EXPECT_EQ(state(ws).futex.load(), 0u);
  lock_pool::notify_one(ls, &watched);
  lock_pool::notify_all(ls, &watched);
  // Each notification of the address raises the futex word even with nobody asleep: it goes up
  // before the check of waiters, which is 0 because the record was allocated but never waited on.
  // That check returns before the contended bit is set, so the lock word ends with both low bits
  // clear.
  EXPECT_EQ(state(ws).futex.load(), 2u);
  lock_pool::free_wait_state(ls, ws);
  lock_pool::unlock(ls);
  EXPECT_EQ(futex_calls(), calls);
  EXPECT_EQ(lock_word(ls) & 3u, 0u);
}

TEST(LockPoolWait, NotifyWakesTheWaitersOfOneAddressAmongManyInTheSameEntry) {
  // Eight addresses, three waiters each, all behind one lock; wake them one address at a time,
  // alternately by notify_all and by three notify_one.
  constexpr int addresses = 8, per_address = 3;
  std::vector<std::unique_ptr<waiters_on>> groups;
  for (int i = 0; i < addresses; ++i) {
    groups.push_back(std::make_unique<waiters_on>(waiting_entry, per_address));
  }
  for (auto& g : groups) g->wait_until_all_asleep();
  for (int i = 0; i < addresses; ++i) {
    SCOPED_TRACE(i);
    if (i % 2 == 0) {
      groups[i]->change_and(&lock_pool::notify_all);
    } else {
      // The first call changes the value and wakes one; the other two find it changed already and
      // wake the rest. The join below returns only when all three have left.
      for (int n = 0; n < per_address; ++n) groups[i]->change_and(&lock_pool::notify_one);
    }
    groups[i]->join();
    EXPECT_EQ(groups[i]->woken(), per_address);
    for (int later = i + 1; later < addresses; ++later) EXPECT_EQ(groups[later]->woken(), 0);
  }
}

// Calls that must report "timed out" at once: no sleep, no futex call, the lock still held.
TEST(LockPoolTimedWait, ExpiredZeroNegativeAndInvalidLimitsTimeOutAtOnce) {
  using call = bool (*)(void*, void*);
  struct row {
    const char* name;
    call wait;
  };
  static const row rows[] = {
      {"zero duration",
       [](void* ls, void* ws) { return lock_pool::wait_for(ls, ws, nanoseconds(0)); }},
      {"negative duration",
       [](void* ls, void* ws) { return lock_pool::wait_for(ls, ws, nanoseconds(-1)); }},
      {"most negative duration",
       [](void* ls, void* ws) { return lock_pool::wait_for(ls, ws, nanoseconds::min()); }},
      {"negative nanoseconds",
       [](void* ls, void* ws) {
         return lock_pool::wait_until(ls, ws, CLOCK_MONOTONIC, {1, -1});
       }},
      {"a whole second of nanoseconds",
       [](void* ls, void* ws) {
         return lock_pool::wait_until(ls, ws, CLOCK_REALTIME, {1, 1'000'000'000});
       }},
      {"huge nanoseconds",
       [](void* ls, void* ws) {
         return lock_pool::wait_until(ls, ws, CLOCK_MONOTONIC, {0, LONG_MAX});
       }},
      {"negative seconds",
       [](void* ls, void* ws) {
         return lock_pool::wait_until(ls, ws, CLOCK_MONOTONIC, {-1, 0});
       }},
      {"past thread CPU time",
       [](void* ls, void* ws) {
         return lock_pool::wait_until(ls, ws, CLOCK_THREAD_CPUTIME_ID, {0, 0});
       }},
      {"past process CPU time",
       [](void* ls, void* ws) {
         return lock_pool::wait_until(ls, ws, CLOCK_PROCESS_CPUTIME_ID, {0, 1});
       }},
      {"unreadable clock",
       [](void* ls, void* ws) {
         // The deadline lies as far ahead as it can, so only the failure to read the clock can
         // make this time out.
         return lock_pool::wait_until(ls, ws, std::numeric_limits<int>::max(), {LONG_MAX, 0});
       }},
  };
  int value = 0;
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    void* ls = lock_pool::short_lock(timed_entry);
    void* ws = lock_pool::allocate_wait_state(ls, &value);
    const long calls = futex_calls();
    EXPECT_TRUE(r.wait(ls, ws));
    EXPECT_EQ(futex_calls(), calls);
    EXPECT_EQ(lock_word(ls) & 1u, 1u);
    lock_pool::free_wait_state(ls, ws);
    lock_pool::unlock(ls);
  }
}

TEST(LockPoolTimedWait, DeadlinesAndDurationsExpireOnEveryClock) {
  struct row {
    const char* name;
    bool (*wait)(void*, void*);
  };
  static const row rows[] = {
      {"duration",
       [](void* ls, void* ws) { return lock_pool::wait_for(ls, ws, milliseconds(20)); }},
      {"monotonic",
       [](void* ls, void* ws) {
         return lock_pool::wait_until(ls, ws, CLOCK_MONOTONIC,
                                      shifted(clock_now(CLOCK_MONOTONIC), milliseconds(20)));
       }},
      {"real time",
       [](void* ls, void* ws) {
         return lock_pool::wait_until(ls, ws, CLOCK_REALTIME,
                                      shifted(clock_now(CLOCK_REALTIME), milliseconds(20)));
       }},
      {"past monotonic",
       [](void* ls, void* ws) {
         return lock_pool::wait_until(ls, ws, CLOCK_MONOTONIC,
                                      shifted(clock_now(CLOCK_MONOTONIC), milliseconds(-20)));
       }},
      {"boot time",
       [](void* ls, void* ws) {
         // A futex can measure its limit by the monotonic or the real-time clock but not by boot
         // time, so this deadline cannot go to the kernel as it stands.
         return lock_pool::wait_until(ls, ws, CLOCK_BOOTTIME,
                                      shifted(clock_now(CLOCK_BOOTTIME), milliseconds(20)));
       }},
      // The sleeping thread uses no CPU time: this deadline is reached only because it was
      // converted to a monotonic one before sleeping.
      {"thread CPU time",
       [](void* ls, void* ws) {
         return lock_pool::wait_until(
             ls, ws, CLOCK_THREAD_CPUTIME_ID,
             shifted(clock_now(CLOCK_THREAD_CPUTIME_ID), milliseconds(20)));
       }},
  };
  int value = 0;
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    void* ls = lock_pool::short_lock(expiry_entry);
    void* ws = lock_pool::allocate_wait_state(ls, &value);
    const auto start = steady_clock::now();
    bool timed_out = false;
    // A spurious wake-up reports "not timed out"; a deadline that never expires hangs here
    // until the test's time limit.
    while (!timed_out && steady_clock::now() - start < std::chrono::seconds(30)) {
      // Every pass reads its clock again and, except in the past row, gets a new 20 ms, so a
      // spurious wake-up costs one more pass and not the result.
      timed_out = r.wait(ls, ws);
    }
    EXPECT_TRUE(timed_out);
    EXPECT_LT(steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_EQ(lock_word(ls) & 1u, 1u);
    lock_pool::free_wait_state(ls, ws);
    lock_pool::unlock(ls);
  }
}

TEST(LockPoolTimedWait, ANotifiedWaitReportsNotTimedOut) {
  struct row {
    const char* name;
    bool (*wait)(void*, void*);
  };
  static const row rows[] = {
      {"duration",
       [](void* ls, void* ws) { return lock_pool::wait_for(ls, ws, std::chrono::seconds(60)); }},
      {"monotonic",
       [](void* ls, void* ws) {
         return lock_pool::wait_until(ls, ws, CLOCK_MONOTONIC,
                                      shifted(clock_now(CLOCK_MONOTONIC), milliseconds(60000)));
       }},
      {"real time",
       [](void* ls, void* ws) {
         return lock_pool::wait_until(ls, ws, CLOCK_REALTIME,
                                      shifted(clock_now(CLOCK_REALTIME), milliseconds(60000)));
       }},
      {"thread CPU time",
       [](void* ls, void* ws) {
         return lock_pool::wait_until(
             ls, ws, CLOCK_THREAD_CPUTIME_ID,
             shifted(clock_now(CLOCK_THREAD_CPUTIME_ID), milliseconds(60000)));
       }},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    int value = 0;  // guarded by the entry's lock
    void* waiting_state = nullptr;
    // Starts as true, so the false checked below can come only from a wait.
    bool last_result = true;
    std::thread waiter([&] {
      void* ls = lock_pool::short_lock(waiting_entry);
      void* ws = lock_pool::allocate_wait_state(ls, &value);
      waiting_state = ws;
      while (value == 0) last_result = r.wait(ls, ws);
      lock_pool::free_wait_state(ls, ws);
      lock_pool::unlock(ls);
    });
    for (bool asleep = false; !asleep; std::this_thread::yield()) {
      void* ls = lock_pool::short_lock(waiting_entry);
      // The record is stored before the wait starts, so its presence alone is not enough: waiters
      // shows that the thread is in its wait. With waiters at 0 the notification would make no
      // futex call. Both are read under the lock.
      asleep = waiting_state != nullptr && state(waiting_state).waiters == 1;
      lock_pool::unlock(ls);
    }
    const auto start = steady_clock::now();
    void* ls = lock_pool::short_lock(waiting_entry);
    value = 1;
    lock_pool::notify_one(ls, &value);
    lock_pool::unlock(ls);
    waiter.join();
    EXPECT_FALSE(last_result);
    // Half of the 60 s limit, so a wait that ran to its limit cannot pass for a notified one.
    EXPECT_LT(steady_clock::now() - start, std::chrono::seconds(30));
  }
}

// Without a wait state (memory ran out) the waits release the lock briefly and let the caller
// poll; the lock is held again on return.
TEST(LockPoolTimedWait, WithoutAWaitStateTheWaitsPoll) {
  void* held = lock_pool::short_lock(memory_entry);
  lock_pool::wait(held, nullptr);
  EXPECT_EQ(lock_word(held) & 1u, 1u);

  struct row {
    const char* name;
    bool (*wait)(void*);
    bool timed_out;
  };
  static const row rows[] = {
      {"past deadline",
       [](void* ls) {
         return lock_pool::wait_until(ls, nullptr, CLOCK_MONOTONIC, clock_now(CLOCK_MONOTONIC));
       },
       true},
      {"distant deadline",
       [](void* ls) {
         // The deadline is an hour away; false means not yet, and the caller is expected to look
         // at its value and call again.
         return lock_pool::wait_until(ls, nullptr, CLOCK_REALTIME,
                                      shifted(clock_now(CLOCK_REALTIME), milliseconds(3600000)));
       },
       false},
      {"unreadable clock",
       [](void* ls) {
         return lock_pool::wait_until(ls, nullptr, std::numeric_limits<int>::max(), {LONG_MAX, 0});
       },
       true},
      {"invalid deadline",
       [](void* ls) {
         return lock_pool::wait_until(ls, nullptr, CLOCK_MONOTONIC, {0, -5});
       },
       true},
      {"long duration",
       [](void* ls) { return lock_pool::wait_for(ls, nullptr, std::chrono::hours(1)); }, false},
      {"zero duration", [](void* ls) { return lock_pool::wait_for(ls, nullptr, nanoseconds(0)); },
       true},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(r.wait(held), r.timed_out);
    EXPECT_EQ(lock_word(held) & 1u, 1u);
  }
  const auto start = steady_clock::now();
  // Each call gets the full 2 ms again, so the loop ends only when a single call reports its limit
  // as reached; less than 2 ms in all would mean that it did so too early.
  while (!lock_pool::wait_for(held, nullptr, milliseconds(2))) {
  }
  EXPECT_GE(steady_clock::now() - start, milliseconds(2));
  lock_pool::unlock(held);
}

}  // namespace
