// Mutexes with try_lock_for / try_lock_until; timeouts run on the monotonic clock.
//
//   quarn::timed_mutex m;
//   if (m.try_lock_for(std::chrono::milliseconds(50))) { ...; m.unlock(); }
#ifndef QUARN_THREAD_TIMED_MUTEX_HPP
#define QUARN_THREAD_TIMED_MUTEX_HPP

#include <quarn/thread/detail/state_guard.hpp>

#include <chrono>

#include <pthread.h>

namespace quarn {
namespace detail {

// Shared by both timed mutexes: Owner decides whether the calling thread may take the lock.
template <class Derived>
class timed_lockable {
 public:
  // A null deadline asks for a wait with no time limit, so there is no timeout result to pass on.
  void lock() { static_cast<Derived*>(this)->acquire(nullptr); }
  // The deadline is the present moment, so a held mutex gives false at once instead of a real
  // wait.
  bool try_lock() noexcept {
    const auto now = mono_platform_timepoint::now();
    return static_cast<Derived*>(this)->acquire(&now);
  }
  template <class Rep, class Period>
  bool try_lock_for(const std::chrono::duration<Rep, Period>& d) {
    const auto deadline = mono_platform_timepoint::after(d);
    return static_cast<Derived*>(this)->acquire(&deadline);
  }
  template <class Clock, class Duration>
  bool try_lock_until(const std::chrono::time_point<Clock, Duration>& t) {
    // The wait runs on the monotonic clock but t belongs to Clock, so an expired wait counts as
    // failure only once Clock itself has reached t. If Clock is set back 5 s during the wait,
    // now() is still below t and a new deadline is worked out.
    for (;;) {
      const auto deadline = to_mono_deadline(t);
      if (static_cast<Derived*>(this)->acquire(&deadline)) return true;
      if (Clock::now() >= t) return false;
    }
  }
};

}  // namespace detail

class timed_mutex : public detail::timed_lockable<timed_mutex> {
 public:
  timed_mutex() = default;
  timed_mutex(const timed_mutex&) = delete;
  timed_mutex& operator=(const timed_mutex&) = delete;

  void unlock() noexcept {
    // locked_ must be cleared under guard_ and before the wake, or a woken thread could test it,
    // still find it true and go back to waiting.
    guard_.lock();
    locked_ = false;
    guard_.wake_one();
    guard_.unlock();
  }

 private:
  friend class detail::timed_lockable<timed_mutex>;

  bool acquire(const detail::mono_platform_timepoint* deadline) noexcept {
    guard_.lock();
    // The test and the assignment below it happen under one hold of guard_, so two threads cannot
    // both find the mutex free and take it.
    const bool free = detail::wait_for_state(guard_, deadline, [this] { return !locked_; });
    if (free) locked_ = true;
    guard_.unlock();
    return free;
  }

  detail::state_guard guard_;
  bool locked_ = false;
};

class recursive_timed_mutex : public detail::timed_lockable<recursive_timed_mutex> {
 public:
  recursive_timed_mutex() = default;
  recursive_timed_mutex(const recursive_timed_mutex&) = delete;
  recursive_timed_mutex& operator=(const recursive_timed_mutex&) = delete;

  void unlock() noexcept {
    guard_.lock();
    // Only the outermost unlock wakes a waiter: after three locks the count goes 3, 2, 1, 0.
    // owner_ is left as it was, since it is read only while count_ is not zero.
    if (--count_ == 0) guard_.wake_one();
    guard_.unlock();
  }

 private:
  friend class detail::timed_lockable<recursive_timed_mutex>;

  bool acquire(const detail::mono_platform_timepoint* deadline) noexcept {
    const pthread_t self = pthread_self();
    guard_.lock();
    // The count is tested first because owner_ is stale or still zero-initialised while count_ is
    // 0.
    bool taken = count_ != 0 && pthread_equal(owner_, self);
    if (!taken) {
      taken = detail::wait_for_state(guard_, deadline, [this] { return count_ == 0; });
      if (taken) owner_ = self;
    }
    if (taken) ++count_;
    guard_.unlock();
    return taken;
  }

  detail::state_guard guard_;
  pthread_t owner_{};
  unsigned long count_ = 0;
};

}  // namespace quarn

#endif
