// Condition variables whose waits are interruption points.
//
//   quarn::mutex m;
//   quarn::condition_variable cv;
//   bool ready = false;
//
//   quarn::unique_lock<quarn::mutex> lock(m);
//   cv.wait(lock, [&] { return ready; });      // or wait_for / wait_until with a timeout
//
// Timeouts are measured on the monotonic clock. A wait whose lock does not own its mutex
// throws quarn::lock_error before blocking.
#ifndef QUARN_THREAD_CONDITION_VARIABLE_HPP
#define QUARN_THREAD_CONDITION_VARIABLE_HPP

#include <quarn/thread/detail/condition_core.hpp>
#include <quarn/thread/detail/thread_data.hpp>
#include <quarn/thread/interruption.hpp>

namespace quarn {
namespace detail {

// Holds the condition's internal mutex from before the caller's lock is released until the
// thread sleeps in the condition, with the condition published in the thread's record: an
// interrupt, which takes the same internal mutex before it broadcasts, can then not slip in
// between and be lost.
class wait_registration {
 public:
  wait_registration(pthread_mutex_t* internal_mutex, pthread_cond_t* cond)
      : record_(get_current_thread_data()), internal_mutex_(internal_mutex), published_(false) {
    if (record_ != nullptr && record_->interruptible) {
      unique_lock<mutex> guard(record_->record_mutex);
      if (record_->interrupt_pending) {
        record_->interrupt_pending = false;
        throw thread_interrupted();
      }
      record_->waiting_mutex = internal_mutex;
      record_->waiting_cond = cond;
      published_ = true;
      lock_retrying(internal_mutex);
    } else {
      lock_retrying(internal_mutex);
    }
  }
  wait_registration(const wait_registration&) = delete;
  wait_registration& operator=(const wait_registration&) = delete;

  ~wait_registration() {
    unlock_retrying(internal_mutex_);
    if (published_) {
      lock_guard<mutex> guard(record_->record_mutex);
      record_->waiting_mutex = nullptr;
      record_->waiting_cond = nullptr;
    }
  }

 private:
  thread_data_base* record_;
  pthread_mutex_t* internal_mutex_;
  bool published_;
};

template <class Lock>
int interruptible_wait(pthread_mutex_t* internal_mutex, pthread_cond_t* cond, Lock& lock,
                       const timespec* deadline) {
  int result;
  {
    wait_registration registration(internal_mutex, cond);
    lock.unlock();
    do {
      result = deadline == nullptr ? pthread_cond_wait(cond, internal_mutex)
                                   : pthread_cond_timedwait(cond, internal_mutex, deadline);
    } while (result == EINTR);
  }
  lock.lock();
  this_thread::interruption_point();
  return result;
}

}  // namespace detail

inline void condition_variable::wait(unique_lock<mutex>& lock) {
  const int result = detail::interruptible_wait(&internal_mutex_, &cond_, lock, nullptr);
  if (result != 0) {
    throw_wrapped(
        condition_error(result, "quarn::condition_variable::wait failed in pthread_cond_wait"));
  }
}

inline bool condition_variable::do_wait_until(unique_lock<mutex>& lock,
                                              const detail::mono_platform_timepoint& deadline) {
  const int result = detail::interruptible_wait(&internal_mutex_, &cond_, lock, &deadline.get());
  if (result == ETIMEDOUT) return false;
  if (result != 0) {
    throw_wrapped(condition_error(
        result, "quarn::condition_variable::do_wait_until failed in pthread_cond_timedwait"));
  }
  return true;
}

}  // namespace quarn

#endif
