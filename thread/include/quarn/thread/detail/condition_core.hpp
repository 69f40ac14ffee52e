// The condition variables' own state: an internal mutex and a condition on the monotonic clock.
// The waiting functions, which take part in interruption, are defined in
// <quarn/thread/condition_variable.hpp> once the thread record is known.
#ifndef QUARN_THREAD_DETAIL_CONDITION_CORE_HPP
#define QUARN_THREAD_DETAIL_CONDITION_CORE_HPP

#include <quarn/thread/detail/platform_time.hpp>
#include <quarn/thread/mutex.hpp>

#include <chrono>
#include <condition_variable>
#include <ctime>
#include <type_traits>

#include <pthread.h>

namespace quarn {

using std::cv_status;

namespace detail {

inline void lock_retrying(pthread_mutex_t* m) noexcept {
  while (pthread_mutex_lock(m) == EINTR) {
  }
}

inline void unlock_retrying(pthread_mutex_t* m) noexcept {
  while (pthread_mutex_unlock(m) == EINTR) {
  }
}

// An internal mutex and a condition whose timed waits read CLOCK_MONOTONIC, so that setting
// the wall clock neither shortens nor stretches a wait.
class condition_core {
 public:
  condition_core() {
    int result = pthread_mutex_init(&internal_mutex_, nullptr);
    if (result != 0) {
      throw_wrapped(thread_resource_error(
          result,
          "quarn::condition_variable::condition_variable() constructor failed in "
          "pthread_mutex_init"));
    }
    pthread_condattr_t attributes;
    result = pthread_condattr_init(&attributes);
    if (result == 0) {
      pthread_condattr_setclock(&attributes, CLOCK_MONOTONIC);
      result = pthread_cond_init(&cond_, &attributes);
      pthread_condattr_destroy(&attributes);
    }
    if (result != 0) {
      while (pthread_mutex_destroy(&internal_mutex_) == EINTR) {
      }
      throw_wrapped(thread_resource_error(
          result,
          "quarn::condition_variable::condition_variable() constructor failed in "
          "pthread_cond_init"));
    }
  }
  condition_core(const condition_core&) = delete;
  condition_core& operator=(const condition_core&) = delete;

  ~condition_core() {
    while (pthread_mutex_destroy(&internal_mutex_) == EINTR) {
    }
    while (pthread_cond_destroy(&cond_) == EINTR) {
    }
  }

  // Taking and releasing the internal mutex waits until every thread that has released its
  // lock to wait is asleep in the condition; signalling only afterwards lets the woken thread
  // take the internal mutex at once instead of blocking on the notifier's hold of it.
  void notify_one() noexcept {
    lock_retrying(&internal_mutex_);
    unlock_retrying(&internal_mutex_);
    pthread_cond_signal(&cond_);
  }

  void notify_all() noexcept {
    lock_retrying(&internal_mutex_);
    unlock_retrying(&internal_mutex_);
    pthread_cond_broadcast(&cond_);
  }

  pthread_cond_t* native_handle() noexcept { return &cond_; }

 protected:
  pthread_mutex_t internal_mutex_;
  pthread_cond_t cond_;
};

// Waits on core with `lock` released, as an interruption point; returns the platform's
// result (0, ETIMEDOUT or an error). Defined in <quarn/thread/condition_variable.hpp>.
template <class Lock>
int interruptible_wait(pthread_mutex_t* internal_mutex, pthread_cond_t* cond, Lock& lock,
                       const timespec* deadline);

}  // namespace detail

// The condition variable for quarn::unique_lock<quarn::mutex>. Its waits are interruption
// points of threads started by quarn::thread.
class condition_variable : private detail::condition_core {
 public:
  using native_handle_type = pthread_cond_t*;

  condition_variable() = default;

  inline void wait(unique_lock<mutex>& lock);

  template <class Predicate>
  void wait(unique_lock<mutex>& lock, Predicate pred) {
    while (!pred()) wait(lock);
  }

  // False when the deadline passed.
  inline bool do_wait_until(unique_lock<mutex>& lock,
                            const detail::mono_platform_timepoint& deadline);

  template <class Clock, class Duration>
  cv_status wait_until(unique_lock<mutex>& lock,
                       const std::chrono::time_point<Clock, Duration>& deadline);

  template <class Clock, class Duration, class Predicate>
  bool wait_until(unique_lock<mutex>& lock,
                  const std::chrono::time_point<Clock, Duration>& deadline, Predicate pred) {
    while (!pred()) {
      if (wait_until(lock, deadline) == cv_status::timeout) return pred();
    }
    return true;
  }

  template <class Rep, class Period>
  cv_status wait_for(unique_lock<mutex>& lock, const std::chrono::duration<Rep, Period>& d) {
    return do_wait_until(lock, detail::mono_platform_timepoint::after(d)) ? cv_status::no_timeout
                                                                           : cv_status::timeout;
  }

  template <class Rep, class Period, class Predicate>
  bool wait_for(unique_lock<mutex>& lock, const std::chrono::duration<Rep, Period>& d,
                Predicate pred) {
    const auto deadline = detail::mono_platform_timepoint::after(d);
    while (!pred()) {
      if (!do_wait_until(lock, deadline)) return pred();
    }
    return true;
  }

  using condition_core::native_handle;
  using condition_core::notify_all;
  using condition_core::notify_one;
};

// A condition variable for any lock with lock() and unlock(); interruptible like
// condition_variable.
class condition_variable_any : private detail::condition_core {
 public:
  condition_variable_any() = default;

  template <class Lock>
  void wait(Lock& lock) {
    const int result = detail::interruptible_wait(&internal_mutex_, &cond_, lock, nullptr);
    if (result != 0) {
      throw_wrapped(
          condition_error(result, "quarn::condition_variable::wait failed in pthread_cond_wait"));
    }
  }

  template <class Lock, class Predicate>
  void wait(Lock& lock, Predicate pred) {
    while (!pred()) wait(lock);
  }

  template <class Lock>
  bool do_wait_until(Lock& lock, const detail::mono_platform_timepoint& deadline) {
    const int result = detail::interruptible_wait(&internal_mutex_, &cond_, lock, &deadline.get());
    if (result == ETIMEDOUT) return false;
    if (result != 0) {
      throw_wrapped(condition_error(
          result, "quarn::condition_variable::do_wait_until failed in pthread_cond_timedwait"));
    }
    return true;
  }

  template <class Lock, class Clock, class Duration>
  cv_status wait_until(Lock& lock, const std::chrono::time_point<Clock, Duration>& deadline);

  template <class Lock, class Clock, class Duration, class Predicate>
  bool wait_until(Lock& lock, const std::chrono::time_point<Clock, Duration>& deadline,
                  Predicate pred) {
    while (!pred()) {
      if (wait_until(lock, deadline) == cv_status::timeout) return pred();
    }
    return true;
  }

  template <class Lock, class Rep, class Period>
  cv_status wait_for(Lock& lock, const std::chrono::duration<Rep, Period>& d) {
    return do_wait_until(lock, detail::mono_platform_timepoint::after(d)) ? cv_status::no_timeout
                                                                           : cv_status::timeout;
  }

  template <class Lock, class Rep, class Period, class Predicate>
  bool wait_for(Lock& lock, const std::chrono::duration<Rep, Period>& d, Predicate pred) {
    const auto deadline = detail::mono_platform_timepoint::after(d);
    while (!pred()) {
      if (!do_wait_until(lock, deadline)) return pred();
    }
    return true;
  }

  using condition_core::notify_all;
  using condition_core::notify_one;
};

namespace detail {

// Waits on cv until a deadline of any clock. The steady clock maps straight onto the
// monotonic deadline; another clock is re-read after each timed-out wait, so a deadline on a
// clock that jumps still ends when that clock says so.
template <class CV, class Lock, class Clock, class Duration>
cv_status wait_until_on(CV& cv, Lock& lock,
                        const std::chrono::time_point<Clock, Duration>& deadline) {
  if constexpr (std::is_same<Clock, std::chrono::steady_clock>::value) {
    const auto mono = mono_platform_timepoint::from(deadline);
    return cv.do_wait_until(lock, mono) ? cv_status::no_timeout : cv_status::timeout;
  }
  const auto remaining = deadline - Clock::now();
  if (cv.do_wait_until(lock, mono_platform_timepoint::after(remaining))) {
    return cv_status::no_timeout;
  }
  return Clock::now() < deadline ? cv_status::no_timeout : cv_status::timeout;
}

}  // namespace detail

template <class Clock, class Duration>
cv_status condition_variable::wait_until(unique_lock<mutex>& lock,
                                         const std::chrono::time_point<Clock, Duration>& deadline) {
  return detail::wait_until_on(*this, lock, deadline);
}

template <class Lock, class Clock, class Duration>
cv_status condition_variable_any::wait_until(
    Lock& lock, const std::chrono::time_point<Clock, Duration>& deadline) {
  return detail::wait_until_on(*this, lock, deadline);
}

}  // namespace quarn

#endif
