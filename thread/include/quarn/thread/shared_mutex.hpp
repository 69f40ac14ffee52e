// A reader-writer mutex: many shared owners or one exclusive owner. A waiting writer holds
// off new readers, so a steady stream of readers cannot starve it.
//
//   quarn::shared_mutex m;
//   { quarn::shared_lock<quarn::shared_mutex> read(m); ... }
//   { quarn::unique_lock<quarn::shared_mutex> write(m); ... }
#ifndef QUARN_THREAD_SHARED_MUTEX_HPP
#define QUARN_THREAD_SHARED_MUTEX_HPP

#include <quarn/thread/detail/state_guard.hpp>
#include <quarn/thread/locks.hpp>

#include <chrono>

namespace quarn {

// Keeps ownership as plain data, a reader count, a count of waiting writers and a writer flag, all
// read and changed under guard_. The guard is held only while this data is updated, not for as
// long as a caller owns the mutex. Every lock form ends in acquire() or acquire_shared(), where a
// null deadline means no time limit; the unlock calls change the data and wake waiters to test it
// again.
class shared_mutex {
 public:
  shared_mutex() = default;
  shared_mutex(const shared_mutex&) = delete;
  shared_mutex& operator=(const shared_mutex&) = delete;

  void lock() { acquire(nullptr); }
  bool try_lock() noexcept {
    const auto now = detail::mono_platform_timepoint::now();
    return acquire(&now);
  }
  template <class Rep, class Period>
  bool try_lock_for(const std::chrono::duration<Rep, Period>& d) {
    const auto deadline = detail::mono_platform_timepoint::after(d);
    return acquire(&deadline);
  }
  template <class Clock, class Duration>
  bool try_lock_until(const std::chrono::time_point<Clock, Duration>& t) {
    // The wait runs on the monotonic clock, so its timeout counts only once Clock agrees. If Clock
    // is set back 5 s during a 10 s wait, the first pass times out with 5 s left and the loop
    // waits again.
    for (;;) {
      const auto deadline = detail::to_mono_deadline(t);
      if (acquire(&deadline)) return true;
      if (Clock::now() >= t) return false;
    }
  }
  void unlock() noexcept {
    guard_.lock();
    writer_ = false;
    guard_.wake_all();
    guard_.unlock();
  }

  void lock_shared() { acquire_shared(nullptr); }
  bool try_lock_shared() noexcept {
    const auto now = detail::mono_platform_timepoint::now();
    return acquire_shared(&now);
  }
  template <class Rep, class Period>
  bool try_lock_shared_for(const std::chrono::duration<Rep, Period>& d) {
    const auto deadline = detail::mono_platform_timepoint::after(d);
    return acquire_shared(&deadline);
  }
  template <class Clock, class Duration>
  bool try_lock_shared_until(const std::chrono::time_point<Clock, Duration>& t) {
    for (;;) {
      const auto deadline = detail::to_mono_deadline(t);
      if (acquire_shared(&deadline)) return true;
      if (Clock::now() >= t) return false;
    }
  }
  void unlock_shared() noexcept {
    guard_.lock();
    // Only the last reader can let a writer in: going from 3 to 2 wakes nobody, going from 1 to 0
    // wakes all.
    if (--readers_ == 0) guard_.wake_all();
    guard_.unlock();
  }

 private:
  bool acquire(const detail::mono_platform_timepoint* deadline) noexcept {
    guard_.lock();
    // Counted before the wait, because a nonzero count is what stops new readers.
    ++writers_waiting_;
    const bool taken =
        detail::wait_for_state(guard_, deadline, [this] { return !writer_ && readers_ == 0; });
    --writers_waiting_;
    if (taken) {
      writer_ = true;
    } else {
      guard_.wake_all();  // readers held off by this writer may go on
    }
    guard_.unlock();
    return taken;
  }

  bool acquire_shared(const detail::mono_platform_timepoint* deadline) noexcept {
    guard_.lock();
    // A thread that already reads must not call lock_shared() again: with a writer waiting in
    // between, each would wait for the other.
    const bool taken = detail::wait_for_state(
        guard_, deadline, [this] { return !writer_ && writers_waiting_ == 0; });
    if (taken) ++readers_;
    guard_.unlock();
    return taken;
  }

  detail::state_guard guard_;
  unsigned long readers_ = 0;
  unsigned long writers_waiting_ = 0;
  bool writer_ = false;
};

}  // namespace quarn

#endif
