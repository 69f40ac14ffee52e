// The waiting protocol of quarn::atomic over the lock pool, for any value storage.
#ifndef QUARN_ATOMIC_DETAIL_POOL_WAIT_HPP
#define QUARN_ATOMIC_DETAIL_POOL_WAIT_HPP

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <quarn/atomic/detail/address_hash.hpp>
#include <quarn/atomic/detail/lock_pool.hpp>

namespace quarn {
namespace atomics {
namespace detail {

// Values compare by their bytes, as the standard's waits do.
template <class T>
bool same_bytes(const T& a, const T& b) noexcept {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// The pool entry of an address, locked while this exists.
class pool_lock {
 public:
  explicit pool_lock(const volatile void* address) noexcept
      : slot_(lock_pool::short_lock(address_hash(address))) {}
  ~pool_lock() { lock_pool::unlock(slot_); }
  pool_lock(const pool_lock&) = delete;
  pool_lock& operator=(const pool_lock&) = delete;

  void* slot() const noexcept { return slot_; }

 private:
  void* slot_;
};

// A duration in nanoseconds, rounded up, the greatest or least count instead of an overflow.
template <class Rep, class Period>
std::chrono::nanoseconds saturated_nanoseconds(
    const std::chrono::duration<Rep, Period>& d) noexcept {
  using std::chrono::nanoseconds;
  const long double count = std::chrono::duration<long double, std::nano>(d).count();
  if (count >= static_cast<long double>(nanoseconds::max().count())) return nanoseconds::max();
  if (count <= static_cast<long double>(nanoseconds::min().count())) return nanoseconds::min();
  return std::chrono::ceil<nanoseconds>(d);
}

// One time-out step per clock; each returns true once the deadline has passed. A system
// clock deadline is handed to the pool as a real-time one, so that clock changes count.
template <class Duration>
bool wait_step(
    void* ls, void* ws,
    const std::chrono::time_point<std::chrono::system_clock, Duration>& deadline) noexcept {
  const auto since_epoch = saturated_nanoseconds(deadline.time_since_epoch());
  const auto seconds = std::chrono::floor<std::chrono::seconds>(since_epoch);
  const timespec ts{static_cast<std::time_t>(seconds.count()),
                    static_cast<long>((since_epoch - seconds).count())};
  return lock_pool::wait_until(ls, ws, CLOCK_REALTIME, ts);
}

// Any other clock is read again after each wake-up, so a clock of the caller's own is obeyed.
template <class Clock, class Duration>
bool wait_step(void* ls, void* ws, const std::chrono::time_point<Clock, Duration>& deadline) {
  const auto remaining = saturated_nanoseconds(deadline - Clock::now());
  if (remaining <= std::chrono::nanoseconds::zero()) return true;
  lock_pool::wait_for(ls, ws, remaining);
  return false;
}

// A waiter of one address: counted in `waiters` (which notifiers read before they lock) and
// holding the address's pool entry and wait state while it exists.
class pool_waiter {
 public:
  pool_waiter(const volatile void* address, std::atomic<std::uint32_t>& waiters) noexcept
      : waiters_(waiters) {
    // Sequentially consistent like every change of the value and the notifier's look at the
    // count: either the notifier sees this waiter, or the value this waiter reads next (under
    // the lock) is the notifier's.
    waiters_.fetch_add(1, std::memory_order_seq_cst);
    slot_ = lock_pool::short_lock(address_hash(address));
    state_ = lock_pool::allocate_wait_state(slot_, address);
  }
  ~pool_waiter() {
    lock_pool::free_wait_state(slot_, state_);
    lock_pool::unlock(slot_);
    waiters_.fetch_sub(1, std::memory_order_relaxed);
  }
  pool_waiter(const pool_waiter&) = delete;
  pool_waiter& operator=(const pool_waiter&) = delete;

  void wait() noexcept { lock_pool::wait(slot_, state_); }
  bool wait_for(std::chrono::nanoseconds timeout) noexcept {
    return lock_pool::wait_for(slot_, state_, timeout);
  }
  template <class Clock, class Duration>
  bool wait_until(const std::chrono::time_point<Clock, Duration>& deadline) {
    return wait_step(slot_, state_, deadline);
  }

 private:
  std::atomic<std::uint32_t>& waiters_;
  void* slot_;
  void* state_;
};

// Wakes waiters of address when `waiters` counts any; makes no call into the pool otherwise.
inline void notify(const volatile void* address, const std::atomic<std::uint32_t>& waiters,
                   void (*wake)(void*, const volatile void*)) noexcept {
  if (waiters.load(std::memory_order_seq_cst) == 0) return;
  pool_lock held(address);
  wake(held.slot(), address);
}

}  // namespace detail
}  // namespace atomics
}  // namespace quarn

#endif
