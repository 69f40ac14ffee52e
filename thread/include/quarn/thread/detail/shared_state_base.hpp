// The part of a future's shared state that the thread library touches: a thread that made a
// value ready "at thread exit" marks the state finished when it ends.
#ifndef QUARN_THREAD_DETAIL_SHARED_STATE_BASE_HPP
#define QUARN_THREAD_DETAIL_SHARED_STATE_BASE_HPP

#include <quarn/thread/condition_variable.hpp>

namespace quarn {
namespace detail {

class shared_state_base {
 public:
  shared_state_base() = default;
  shared_state_base(const shared_state_base&) = delete;
  shared_state_base& operator=(const shared_state_base&) = delete;
  virtual ~shared_state_base() = default;

  // With state_mutex held: sets the done flag and wakes every waiter.
  void mark_finished(unique_lock<mutex>&) {
    done = true;
    waiters.notify_all();
  }

  void mark_finished() {
    unique_lock<mutex> lock(state_mutex);
    mark_finished(lock);
  }

  mutex state_mutex;
  condition_variable waiters;
  bool done = false;
};

}  // namespace detail
}  // namespace quarn

#endif
