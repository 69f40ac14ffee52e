// The lock and condition that guard the state of the timed and shared mutexes. Unlike the
// condition variables, waits here are not interruption points: taking a mutex never throws
// thread_interrupted.
#ifndef QUARN_THREAD_DETAIL_STATE_GUARD_HPP
#define QUARN_THREAD_DETAIL_STATE_GUARD_HPP

#include <quarn/thread/detail/condition_core.hpp>

namespace quarn {
namespace detail {

class state_guard : private condition_core {
 public:
  void lock() noexcept { lock_retrying(&internal_mutex_); }
  void unlock() noexcept { unlock_retrying(&internal_mutex_); }

  // With the guard locked.
  void wait() noexcept {
    while (pthread_cond_wait(&cond_, &internal_mutex_) == EINTR) {
    }
  }
  // With the guard locked; false once the deadline has passed.
  bool wait_until(const mono_platform_timepoint& deadline) noexcept {
    int result;
    do {
      result = pthread_cond_timedwait(&cond_, &internal_mutex_, &deadline.get());
    } while (result == EINTR);
    return result != ETIMEDOUT;
  }
  void wake_one() noexcept { pthread_cond_signal(&cond_); }
  void wake_all() noexcept { pthread_cond_broadcast(&cond_); }
};

// Waits on `guard` until ready() or the deadline; returns ready().
template <class Ready>
bool wait_for_state(state_guard& guard, const mono_platform_timepoint* deadline, Ready ready) {
  while (!ready()) {
    if (deadline == nullptr) {
      guard.wait();
    } else if (!guard.wait_until(*deadline)) {
      return ready();
    }
  }
  return true;
}

// The monotonic deadline for a time point of any clock, re-read by the callers' loops for
// clocks other than the steady one.
template <class Clock, class Duration>
mono_platform_timepoint to_mono_deadline(const std::chrono::time_point<Clock, Duration>& t) {
  if constexpr (std::is_same<Clock, std::chrono::steady_clock>::value) {
    return mono_platform_timepoint::from(t);
  } else {
    return mono_platform_timepoint::after(t - Clock::now());
  }
}

}  // namespace detail
}  // namespace quarn

#endif
