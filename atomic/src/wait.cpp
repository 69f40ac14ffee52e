// Blocking on a wait state's futex word with the entry's lock released. Notifiers change the
// word under the same lock, so a waiter that read it before unlocking cannot miss them.
#include <cerrno>
#include <chrono>
#include <ctime>
#include <limits>
#include <quarn/atomic/detail/lock_pool.hpp>

#include "pool.hpp"

namespace quarn {
namespace atomics {
namespace detail {

namespace {

constexpr long nanoseconds_per_second = 1'000'000'000;

// Holds the entry unlocked and counts one more waiter on state while it exists.
class unlocked_wait {
 public:
  unlocked_wait(pool_slot& slot, wait_state& state) noexcept
      : slot_(slot), state_(state), expected_(state.futex.load(std::memory_order_relaxed)) {
    ++state_.waiters;
    unlock(slot_);
  }
  ~unlocked_wait() {
    lock(slot_);
    --state_.waiters;
  }
  unlocked_wait(const unlocked_wait&) = delete;
  unlocked_wait& operator=(const unlocked_wait&) = delete;

  futex_word& word() const noexcept { return state_.futex; }
  std::uint32_t expected() const noexcept { return expected_; }
  bool notified() const noexcept {
    return state_.futex.load(std::memory_order_relaxed) != expected_;
  }

 private:
  pool_slot& slot_;
  wait_state& state_;
  const std::uint32_t expected_;
};

// Without a wait state there is nothing to sleep on: give the lock up for a moment.
void nap(pool_slot& slot) noexcept {
  unlock(slot);
  const timespec one_microsecond{0, 1000};
  ::nanosleep(&one_microsecond, nullptr);
  lock(slot);
}

bool is_valid(const timespec& t) noexcept {
  return t.tv_sec >= 0 && t.tv_nsec >= 0 && t.tv_nsec < nanoseconds_per_second;
}

bool reached(const timespec& now, const timespec& deadline) noexcept {
  return now.tv_sec != deadline.tv_sec ? now.tv_sec > deadline.tv_sec
                                       : now.tv_nsec >= deadline.tv_nsec;
}

// later - earlier, both valid and later not before earlier.
timespec difference(const timespec& later, const timespec& earlier) noexcept {
  timespec d{later.tv_sec - earlier.tv_sec, later.tv_nsec - earlier.tv_nsec};
  if (d.tv_nsec < 0) {
    d.tv_nsec += nanoseconds_per_second;
    --d.tv_sec;
  }
  return d;
}

// a + b for valid times, the greatest time instead of an overflow.
timespec sum(const timespec& a, const timespec& b) noexcept {
  constexpr std::time_t max_seconds = std::numeric_limits<std::time_t>::max();
  timespec s{0, a.tv_nsec + b.tv_nsec};
  std::time_t carry = 0;
  if (s.tv_nsec >= nanoseconds_per_second) {
    s.tv_nsec -= nanoseconds_per_second;
    carry = 1;
  }
  if (a.tv_sec > max_seconds - b.tv_sec - carry)
    return timespec{max_seconds, nanoseconds_per_second - 1};
  s.tv_sec = a.tv_sec + b.tv_sec + carry;
  return s;
}

bool read_clock(int clock, timespec& now) noexcept {
  return ::clock_gettime(static_cast<clockid_t>(clock), &now) == 0;
}

// Sleeps until notified or until the absolute deadline on the real-time or monotonic clock.
bool sleep_until(pool_slot& slot, wait_state& state, const timespec& deadline,
                 bool realtime) noexcept {
  unlocked_wait waiting(slot, state);
  for (;;) {
    const long result = futex_wait_until(waiting.word(), waiting.expected(), deadline, realtime);
    if (result < 0 && result != -EINTR) return result == -ETIMEDOUT;
    if (waiting.notified()) return false;
  }
}

}  // namespace

void lock_pool::wait(void* ls, void* ws) noexcept {
  pool_slot& slot = slot_of(ls);
  if (ws == nullptr) {
    nap(slot);
    return;
  }
  unlocked_wait waiting(slot, *static_cast<wait_state*>(ws));
  long result;
  do {
    result = futex_wait(waiting.word(), waiting.expected());
  } while ((result >= 0 || result == -EINTR) && !waiting.notified());
}

bool lock_pool::wait_until(void* ls, void* ws, int clock, const timespec& deadline) noexcept {
  if (!is_valid(deadline)) return true;
  pool_slot& slot = slot_of(ls);
  timespec now;
  if (ws == nullptr) {
    nap(slot);
    return !read_clock(clock, now) || reached(now, deadline);
  }
  auto& state = *static_cast<wait_state*>(ws);
  if (clock == CLOCK_REALTIME || clock == CLOCK_MONOTONIC) {
    return sleep_until(slot, state, deadline, clock == CLOCK_REALTIME);
  }
  // Any other clock, a CPU-time clock in particular, need not advance while we sleep: its
  // deadline becomes a monotonic one, once.
  timespec monotonic_now;
  if (!read_clock(clock, now) || reached(now, deadline) ||
      !read_clock(CLOCK_MONOTONIC, monotonic_now)) {
    return true;
  }
  return sleep_until(slot, state, sum(monotonic_now, difference(deadline, now)), false);
}

bool lock_pool::wait_for(void* ls, void* ws, std::chrono::nanoseconds timeout) noexcept {
  if (timeout <= std::chrono::nanoseconds::zero()) return true;
  pool_slot& slot = slot_of(ls);
  if (ws == nullptr) {
    const auto start = std::chrono::steady_clock::now();
    nap(slot);
    return std::chrono::steady_clock::now() - start >= timeout;
  }
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(timeout);
  const timespec relative{static_cast<std::time_t>(seconds.count()),
                          static_cast<long>((timeout - seconds).count())};
  unlocked_wait waiting(slot, *static_cast<wait_state*>(ws));
  return futex_wait(waiting.word(), waiting.expected(), &relative) == -ETIMEDOUT;
}

}  // namespace detail
}  // namespace atomics
}  // namespace quarn
