// The process-wide pool of 256 locks behind address waiting.
//
// A caller hashes the address it waits or notifies on and locks the pool entry of that hash;
// only the low 8 bits of the hash choose the entry, so different addresses may share one. A
// waiter, holding the lock, takes a wait state for its address, re-checks its value and calls
// wait, wait_until or wait_for, which release the lock while blocked and hold it again on
// return; it loops as it sees fit and finally frees the wait state and unlocks. A notifier
// changes the value, then calls notify_one or notify_all with the same entry locked.
//
//   void* ls = lock_pool::short_lock(hash);
//   void* ws = lock_pool::allocate_wait_state(ls, &value);
//   while (value == old) lock_pool::wait(ls, ws);
//   lock_pool::free_wait_state(ls, ws);
//   lock_pool::unlock(ls);
//
// Nothing here throws. When memory runs out allocate_wait_state returns null; the waits then
// sleep one microsecond with the lock released, so the caller's loop turns into polling.
#ifndef QUARN_ATOMIC_DETAIL_LOCK_POOL_HPP
#define QUARN_ATOMIC_DETAIL_LOCK_POOL_HPP

#include <chrono>
#include <cstddef>
#include <ctime>
#include <quarn/atomic/visibility.hpp>

namespace quarn {
namespace atomics {
namespace detail {

struct QUARN_ATOMIC_DECL lock_pool {
  // The locked entry for hash; short_lock and long_lock are the same lock.
  static void* short_lock(std::size_t hash) noexcept;
  static void* long_lock(std::size_t hash) noexcept;
  static void unlock(void* ls) noexcept;

  // The wait state of addr in the locked entry ls, shared by all its waiters; null when
  // memory ran out.
  static void* allocate_wait_state(void* ls, const volatile void* addr) noexcept;
  // Gives back one reference; null is ignored.
  static void free_wait_state(void* ls, void* ws) noexcept;

  // Block until notified (or woken spuriously); ls is released meanwhile and held on return.
  static void wait(void* ls, void* ws) noexcept;
  // As wait, until an absolute deadline on the clock named by clock (CLOCK_REALTIME,
  // CLOCK_MONOTONIC or any other readable clock). True when the deadline passed: also for a
  // deadline whose nanoseconds lie outside 0..999999999 and when the clock cannot be read.
  static bool wait_until(void* ls, void* ws, int clock, const timespec& deadline) noexcept;
  // As wait, for at most timeout. True when the time ran out; a zero or negative timeout
  // returns true at once. False after a notification or a spurious wake-up: re-check.
  static bool wait_for(void* ls, void* ws, std::chrono::nanoseconds timeout) noexcept;

  // Wake one or all waiters of addr in the locked entry ls, one at a time as the lock is
  // handed on. Makes no system call when nobody waits.
  static void notify_one(void* ls, const volatile void* addr) noexcept;
  static void notify_all(void* ls, const volatile void* addr) noexcept;

  // A full memory barrier, and a barrier against compiler reordering only.
  static void thread_fence() noexcept;
  static void signal_fence() noexcept;
};

}  // namespace detail
}  // namespace atomics
}  // namespace quarn

#endif
