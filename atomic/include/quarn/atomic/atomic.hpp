// quarn::atomic<T>: an atomic value of any trivially copyable type that threads can wait on,
// with or without a time limit.
//
//   quarn::atomic<int> done_jobs{0};
//   // a worker:                          // the waiting thread:
//   done_jobs.fetch_add(1);               int seen = 0;
//   done_jobs.notify_all();               while (seen < 10) seen = done_jobs.wait(seen);
//
//   if (!done_jobs.wait_for(seen, std::chrono::milliseconds(100))) { /* timed out */ }
//
// Types the platform handles lock-free live in a std::atomic; any other type (a 3-byte or a
// 64-byte struct, say) is kept behind the lock of its address in the process-wide lock pool.
// Values compare by their bytes, as in the standard's waits: give types with padding a
// defined value there (e.g. zero them before filling in the members).
//
// Waits sleep in the kernel. While nobody waits, notify_one and notify_all cost one load of
// the object's waiter count and make no system call; in exchange every change of the value
// is sequentially consistent, whatever weaker order the caller names. The waiter count makes
// each object one 32-bit word larger than the value (and its alignment).
#ifndef QUARN_ATOMIC_ATOMIC_HPP
#define QUARN_ATOMIC_ATOMIC_HPP

#include <atomic>
#include <chrono>
#include <cstdint>
#include <quarn/atomic/detail/pool_wait.hpp>
#include <quarn/atomic/detail/storage.hpp>
#include <type_traits>

namespace quarn {

template <class T>
class atomic {
  static_assert(std::is_trivially_copyable<T>::value,
                "quarn::atomic needs a trivially copyable type");

 public:
  using value_type = T;

  static constexpr bool is_always_lock_free = atomics::detail::storage<T>::is_always_lock_free;

  constexpr atomic() noexcept(std::is_nothrow_default_constructible<T>::value) = default;
  constexpr atomic(T desired) noexcept : value_(desired) {}
  atomic(const atomic&) = delete;
  atomic& operator=(const atomic&) = delete;

  bool is_lock_free() const noexcept { return is_always_lock_free; }

  T load(std::memory_order order = std::memory_order_seq_cst) const noexcept {
    return value_.load(order);
  }
  operator T() const noexcept { return load(); }

  // Every change is sequentially consistent; a weaker order asked for is strengthened. That
  // is what lets notify_one and notify_all look for waiters with a plain load.
  void store(T desired, std::memory_order = std::memory_order_seq_cst) noexcept {
    value_.store(desired);
  }
  T operator=(T desired) noexcept {
    store(desired);
    return desired;
  }
  T exchange(T desired, std::memory_order = std::memory_order_seq_cst) noexcept {
    return value_.exchange(desired);
  }
  bool compare_exchange_strong(T& expected, T desired, std::memory_order,
                               std::memory_order) noexcept {
    return value_.compare_exchange_strong(expected, desired);
  }
  bool compare_exchange_strong(T& expected, T desired,
                               std::memory_order = std::memory_order_seq_cst) noexcept {
    return value_.compare_exchange_strong(expected, desired);
  }
  bool compare_exchange_weak(T& expected, T desired, std::memory_order,
                             std::memory_order) noexcept {
    return value_.compare_exchange_weak(expected, desired);
  }
  bool compare_exchange_weak(T& expected, T desired,
                             std::memory_order = std::memory_order_seq_cst) noexcept {
    return value_.compare_exchange_weak(expected, desired);
  }

  // Integral types only.
  template <class U = T, class = std::enable_if_t<std::is_integral<U>::value>>
  T fetch_add(T operand, std::memory_order = std::memory_order_seq_cst) noexcept {
    return value_.fetch_add(operand);
  }
  template <class U = T, class = std::enable_if_t<std::is_integral<U>::value>>
  T fetch_sub(T operand, std::memory_order = std::memory_order_seq_cst) noexcept {
    return value_.fetch_sub(operand);
  }

  // Blocks while the value equals old; returns the value that ended the wait.
  T wait(T old, std::memory_order order = std::memory_order_seq_cst) const noexcept {
    T now = load(order);
    if (!atomics::detail::same_bytes(now, old)) return now;
    atomics::detail::pool_waiter waiter(value_.address(), waiters_);
    while (atomics::detail::same_bytes(now = value_.load_held(), old)) waiter.wait();
    return now;
  }

  // As wait, for at most timeout. True when the value changed, false when the time ran out
  // (a zero or negative timeout only checks the value).
  template <class Rep, class Period>
  bool wait_for(T old, const std::chrono::duration<Rep, Period>& timeout,
                std::memory_order order = std::memory_order_seq_cst) const noexcept {
    if (!atomics::detail::same_bytes(load(order), old)) return true;
    const auto limit = atomics::detail::saturated_nanoseconds(timeout);
    if (limit <= std::chrono::nanoseconds::zero()) return false;
    const auto start = std::chrono::steady_clock::now();
    atomics::detail::pool_waiter waiter(value_.address(), waiters_);
    for (;;) {
      if (!atomics::detail::same_bytes(value_.load_held(), old)) return true;
      const auto elapsed = std::chrono::steady_clock::now() - start;
      if (elapsed >= limit) return false;
      waiter.wait_for(limit - elapsed);
    }
  }

  // As wait, until deadline on any clock. True when the value changed, false when the
  // deadline passed. A system_clock deadline follows changes of the wall clock.
  template <class Clock, class Duration>
  bool wait_until(T old, const std::chrono::time_point<Clock, Duration>& deadline,
                  std::memory_order order = std::memory_order_seq_cst) const {
    if (!atomics::detail::same_bytes(load(order), old)) return true;
    atomics::detail::pool_waiter waiter(value_.address(), waiters_);
    for (;;) {
      if (!atomics::detail::same_bytes(value_.load_held(), old)) return true;
      if (waiter.wait_until(deadline)) {
        return !atomics::detail::same_bytes(value_.load_held(), old);
      }
    }
  }

  // Wake one or every thread waiting on this object. Call them after changing the value.
  void notify_one() noexcept {
    atomics::detail::notify(value_.address(), waiters_, &atomics::detail::lock_pool::notify_one);
  }
  void notify_all() noexcept {
    atomics::detail::notify(value_.address(), waiters_, &atomics::detail::lock_pool::notify_all);
  }

 private:
  atomics::detail::storage<T> value_;
  mutable std::atomic<std::uint32_t> waiters_{0};
};

}  // namespace quarn

#endif
