// quarn::atomic<T>: the standard operations and waiting with and without time limits, for
// values the platform handles lock-free and for values kept behind the pool lock.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <quarn/atomic/atomic.hpp>
#include <quarn_test/scale.hpp>
#include <thread>
#include <vector>

#include "futex_calls.hpp"
#include "pool_access.hpp"

namespace {

using namespace quarn_test;
using std::chrono::milliseconds;
using std::chrono::steady_clock;

struct three_bytes {
  unsigned char b[3];
};
struct cache_line {
  std::uint64_t w[8];
};

// Distinct values of each type for n = 0, 1, 2 ...
template <class T>
T value(int n) {
  return static_cast<T>(n);
}
template <>
three_bytes value<three_bytes>(int n) {
  // The low byte goes first, and values stay distinct up to 2^24. The locked ping-pong needs all
  // three bytes: 50,000 rounds end at 100,000 = 0x0186a0, stored as a0, 86, 01.
  return {{static_cast<unsigned char>(n), static_cast<unsigned char>(n >> 8),
           static_cast<unsigned char>(n >> 16)}};
}
template <>
cache_line value<cache_line>(int n) {
  cache_line v{};
  // For n below 256 the product repeats n in every byte: 7 gives 0x0707070707070707 in all eight
  // words. Two such values differ in every byte, so a copy made of parts of both equals neither.
  for (auto& w : v.w) w = static_cast<std::uint64_t>(n) * 0x0101010101010101u;
  return v;
}

template <class T>
bool same(const T& a, const T& b) {
  return quarn::atomics::detail::same_bytes(a, b);
}

// The lock word of the pool entry that an object's address uses: it changes on every unlock.
template <class A>
std::uint32_t entry_word(const A& object) {
  // Looking costs one unlock of its own, which adds 4 to the word, so two looks with nobody else
  // on the entry in between differ by exactly 4. The word is read after the unlock and is steady
  // only while no other thread uses the entry.
  void* ls = lock_pool::short_lock(quarn::atomics::detail::address_hash(&object));
  lock_pool::unlock(ls);
  return lock_word(ls);
}

// A clock of the caller's own: steady time counted in tenths of milliseconds from another
// origin.
struct tenth_ms_clock {
  using rep = long long;
  using period = std::ratio<1, 10000>;
  using duration = std::chrono::duration<rep, period>;
  using time_point = std::chrono::time_point<tenth_ms_clock>;
  [[maybe_unused]] static constexpr bool is_steady = true;
  static time_point now() {
    // The offset is 12345 ticks, or 1.2345 s, so a deadline of this clock compared directly with
    // steady time would be off by that much.
    return time_point(std::chrono::duration_cast<duration>(steady_clock::now().time_since_epoch()) +
                      duration(12345));
  }
};

// Runs body on a thread; if it has not finished within the limit, a notification was lost
// and the thread hangs: the test fails and the process ends.
void within(std::chrono::seconds limit, const char* what, std::function<void()> body) {
  std::packaged_task<void()> task(std::move(body));
  auto done = task.get_future();
  std::thread runner(std::move(task));
  if (done.wait_for(limit) != std::future_status::ready) {
    std::fprintf(stderr, "%s did not finish within %lld s: a wake-up was lost\n", what,
                 static_cast<long long>(limit.count()));
    // A hung thread can be neither joined nor left running, as body refers to the caller's locals,
    // so the whole process ends here.
    std::abort();
  }
  runner.join();
}

template <class T>
class AtomicOf : public testing::Test {};
using value_types = testing::Types<int, std::uint64_t, three_bytes, cache_line>;
TYPED_TEST_SUITE(AtomicOf, value_types);

TEST(Atomic, LockFreeWhereThePlatformIsOtherwiseBehindThePoolLock) {
  EXPECT_TRUE(quarn::atomic<int>::is_always_lock_free);
  EXPECT_TRUE(quarn::atomic<std::uint64_t>{}.is_lock_free());
  EXPECT_FALSE(quarn::atomic<three_bytes>::is_always_lock_free);
  EXPECT_FALSE(quarn::atomic<cache_line>{}.is_lock_free());
}

TYPED_TEST(AtomicOf, LoadsStoresExchangesAndComparesByBytes) {
  using T = TypeParam;
  quarn::atomic<T> a(value<T>(1));
  EXPECT_TRUE(same(a.load(), value<T>(1)));
  a.store(value<T>(2));
  EXPECT_TRUE(same(static_cast<T>(a), value<T>(2)));
  EXPECT_TRUE(same(a.exchange(value<T>(3)), value<T>(2)));

  // 9 is not the stored value, so the exchange fails and writes the 3 it found into expected; the
  // next exchange succeeds because it starts from that 3.
  T expected = value<T>(9);
  EXPECT_FALSE(a.compare_exchange_strong(expected, value<T>(4)));
  EXPECT_TRUE(same(expected, value<T>(3))) << "a failed exchange reports the value it found";
  EXPECT_TRUE(a.compare_exchange_strong(expected, value<T>(4), std::memory_order_acq_rel));
  // The weak form may fail even when the values match, and a failure overwrites expected, so each
  // pass sets it to 4 again.
  while (!a.compare_exchange_weak(expected = value<T>(4), value<T>(5))) {
  }
  EXPECT_TRUE(same(a.load(std::memory_order_acquire), value<T>(5)));
}

TYPED_TEST(AtomicOf, WaitingOnAChangedValueAndNotifyingNobodyStayOutOfTheKernel) {
  using T = TypeParam;
  quarn::atomic<T> a(value<T>(1));
  const long calls = futex_calls();
  const std::uint32_t word = entry_word(a);
  EXPECT_TRUE(same(a.wait(value<T>(0)), value<T>(1)));
  EXPECT_TRUE(a.wait_for(value<T>(0), milliseconds(1)));
  // The deadline has already been reached, but the value differs from 0, and a changed value
  // counts before an expired limit: true means changed, false means timed out.
  EXPECT_TRUE(a.wait_until(value<T>(0), steady_clock::now()));
  EXPECT_FALSE(a.wait_for(value<T>(1), milliseconds(0)));
  EXPECT_FALSE(a.wait_for(value<T>(1), milliseconds(-5)));
  for (int i = 0; i < 100; ++i) {
    a.notify_one();
    a.notify_all();
  }
  EXPECT_EQ(futex_calls(), calls);
  // For a lock-free type neither the waits nor the 200 notifications may touch the entry, so its
  // word moves by the 4 of the second look alone. The other types keep their value behind that
  // lock, so no such count is expected of them.
  if (quarn::atomic<T>::is_always_lock_free) {
    EXPECT_EQ(entry_word(a), word + 4) << "only the test's own look took the pool lock";
  }
}

TYPED_TEST(AtomicOf, AStoreAndNotifyEndTheWaitOfEveryWaiter) {
  using T = TypeParam;
  for (const bool all : {false, true}) {
    SCOPED_TRACE(all ? "notify_all" : "notify_one");
    quarn::atomic<T> a(value<T>(0));
    quarn::atomic<int> returned(0);
    const int waiter_count = all ? 4 : 1;
    std::vector<std::thread> waiters;
    for (int i = 0; i < waiter_count; ++i) {
      waiters.emplace_back([&] {
        EXPECT_TRUE(same(a.wait(value<T>(0)), value<T>(7)));
        returned.fetch_add(1);
      });
    }
    std::this_thread::sleep_for(milliseconds(20));  // most likely asleep by now; either way works
    // The value is still 0, so a waiter woken without reason must have gone back to sleep inside
    // wait rather than returned.
    EXPECT_EQ(returned.load(), 0);
    a.store(value<T>(7));
    all ? a.notify_all() : a.notify_one();
    for (auto& t : waiters) t.join();
    EXPECT_EQ(returned.load(), waiter_count);
  }
}

TYPED_TEST(AtomicOf, TimedWaitsTimeOutWhileTheValueStaysAndEndWhenItChanges) {
  using T = TypeParam;
  quarn::atomic<T> a(value<T>(0));
  struct row {
    const char* name;
    bool (*wait)(const quarn::atomic<T>&);
  };
  static const row rows[] = {
      {"wait_for",
       [](const quarn::atomic<T>& x) { return x.wait_for(value<T>(0), milliseconds(30)); }},
      {"steady deadline",
       [](const quarn::atomic<T>& x) {
         return x.wait_until(value<T>(0), steady_clock::now() + milliseconds(30));
       }},
      {"system deadline",
       [](const quarn::atomic<T>& x) {
         return x.wait_until(value<T>(0), std::chrono::system_clock::now() + milliseconds(30));
       }},
      {"own clock's deadline",
       [](const quarn::atomic<T>& x) {
         return x.wait_until(value<T>(0), tenth_ms_clock::now() + milliseconds(30));
       }},
      {"past system deadline",
       [](const quarn::atomic<T>& x) {
         return x.wait_until(value<T>(0), std::chrono::system_clock::time_point{});
       }},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    const auto start = steady_clock::now();
    EXPECT_FALSE(r.wait(a));
    // The bound is loose for the sake of slow machines; it still catches a limit taken in a wrong
    // unit, such as 30 ms read as 30 s.
    EXPECT_LT(steady_clock::now() - start, std::chrono::seconds(10));
  }
  static const row changed_rows[] = {
      {"wait_for",
       [](const quarn::atomic<T>& x) {
         // hours::max() does not fit in 64-bit nanoseconds, so converting the limit has to cope
         // with overflow and still leave a wait that lasts until the change.
         return x.wait_for(value<T>(0), std::chrono::hours::max());
       }},
      {"steady deadline",
       [](const quarn::atomic<T>& x) {
         return x.wait_until(value<T>(0), steady_clock::time_point::max());
       }},
      {"system deadline",
       [](const quarn::atomic<T>& x) {
         return x.wait_until(value<T>(0), std::chrono::system_clock::now() + std::chrono::hours(1));
       }},
      {"own clock's deadline",
       [](const quarn::atomic<T>& x) {
         return x.wait_until(value<T>(0), tenth_ms_clock::now() + std::chrono::hours(1));
       }},
  };
  for (const row& r : changed_rows) {
    SCOPED_TRACE(r.name);
    // The previous row left 1 behind; without the reset the wait would return at once and show
    // nothing.
    a.store(value<T>(0));
    std::thread changer([&] {
      std::this_thread::sleep_for(milliseconds(20));
      a.store(value<T>(1));
      a.notify_one();
    });
    EXPECT_TRUE(r.wait(a));
    changer.join();
  }
}

// Two threads take turns through one counter, `rounds` turns each: each waits for its turn and
// hands the next one over with notify_one. A single lost wake-up stops both for good.
template <class T>
void ping_pong(quarn::atomic<T>& turn, int rounds) {
  auto player = [&](int first) {
    // Player 0 takes the even turns and player 1 the odd ones. With rounds = 2, player 0 moves the
    // counter from 0 to 1 and from 2 to 3, player 1 from 1 to 2 and from 3 to 4, so it ends at 2 *
    // rounds.
    for (int i = first; i < 2 * rounds; i += 2) {
      T seen = turn.load();
      while (!same(seen, value<T>(i))) seen = turn.wait(seen);
      turn.store(value<T>(i + 1));
      // Only the other player can be waiting on this counter, so waking one is enough. The store
      // has to come first: a partner woken earlier would see the old value and sleep again.
      turn.notify_one();
    }
  };
  std::thread second(player, 1);
  player(0);
  second.join();
}

TEST(AtomicStress, NoWakeUpIsLostOverAMillionHandovers) {
  const int rounds = scaled(500'000);
  quarn::atomic<int> turn(0);
  within(std::chrono::seconds(120), "lock-free ping-pong", [&] { ping_pong(turn, rounds); });
  EXPECT_EQ(turn.load(), 2 * rounds);
}

TEST(AtomicStress, NoWakeUpIsLostBehindThePoolLock) {
  const int rounds = scaled(50'000);
  quarn::atomic<three_bytes> turn(value<three_bytes>(0));
  within(std::chrono::seconds(120), "locked ping-pong", [&] { ping_pong(turn, rounds); });
  EXPECT_TRUE(same(turn.load(), value<three_bytes>(2 * rounds)));
}

TEST(AtomicStress, PairsOnAddressesSharingOnePoolEntryWakeOnlyEachOther) {
  // Four objects whose addresses choose the same pool entry: one lock, one list, four wait
  // states. Each pair's notify_one must reach its partner, not a thread of another pair.
  constexpr int pairs = 4;
  // The vector never grows, so the pointers kept in turns stay valid. Its first element matches
  // itself and becomes the first of the four; the assertion below stops the test if the others do
  // not supply three more.
  std::vector<quarn::atomic<int>> candidates(4096);
  std::vector<quarn::atomic<int>*> turns;
  const auto entry_of = [](const quarn::atomic<int>& a) {
    return quarn::atomics::detail::address_hash(&a) % pool::pool_size;
  };
  for (auto& a : candidates) {
    if (turns.size() < pairs && entry_of(a) == entry_of(candidates.front())) turns.push_back(&a);
  }
  ASSERT_EQ(turns.size(), std::size_t{pairs});
  const int rounds = scaled(20'000);
  within(std::chrono::seconds(120), "colliding ping-pongs", [&] {
    std::vector<std::thread> games;
    for (auto* turn : turns) games.emplace_back([turn, rounds] { ping_pong(*turn, rounds); });
    for (auto& g : games) g.join();
  });
  for (auto* turn : turns) EXPECT_EQ(turn->load(), 2 * rounds);
}

}  // namespace
