// A set of threads joined or interrupted together.
//
//   quarn::thread_group workers;
//   for (int i = 0; i < 4; ++i) workers.create_thread([i] { work(i); });
//   workers.interrupt_all();
//   workers.join_all();
#ifndef QUARN_THREAD_THREAD_GROUP_HPP
#define QUARN_THREAD_THREAD_GROUP_HPP

#include <quarn/thread/shared_mutex.hpp>
#include <quarn/thread/thread.hpp>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

namespace quarn {

class thread_group {
 public:
  thread_group() = default;
  thread_group(const thread_group&) = delete;
  thread_group& operator=(const thread_group&) = delete;
  // Threads still running are detached: the group owns its thread objects, not their work.
  ~thread_group() {
    for (auto& t : threads_) {
      if (t->joinable()) t->detach();
    }
  }

  template <class F>
  thread* create_thread(F&& f) {
    auto t = std::make_unique<thread>(std::forward<F>(f));
    lock_guard<shared_mutex> guard(mutex_);
    threads_.push_back(std::move(t));
    return threads_.back().get();
  }

  // Takes ownership of t, which must have been made with new; a thread already in the group
  // is refused with thread_resource_error (EINVAL).
  void add_thread(thread* t) {
    if (t == nullptr) return;
    lock_guard<shared_mutex> guard(mutex_);
    if (contains(t)) {
      throw_wrapped(thread_resource_error(EINVAL, "quarn::thread_group: thread already in group"));
    }
    threads_.emplace_back(t);
  }

  // Gives t back to the caller.
  void remove_thread(thread* t) {
    lock_guard<shared_mutex> guard(mutex_);
    const auto it = std::find_if(threads_.begin(), threads_.end(),
                                 [t](const std::unique_ptr<thread>& p) { return p.get() == t; });
    if (it != threads_.end()) {
      it->release();
      threads_.erase(it);
    }
  }

  bool is_thread_in(const thread* t) const {
    shared_lock<shared_mutex> guard(mutex_);
    return contains(t);
  }

  bool is_this_thread_in() const {
    const thread::id self = this_thread::get_id();
    shared_lock<shared_mutex> guard(mutex_);
    return std::any_of(threads_.begin(), threads_.end(),
                       [&](const std::unique_ptr<thread>& p) { return p->get_id() == self; });
  }

  // Joins every joinable thread except the calling one.
  void join_all() {
    const thread::id self = this_thread::get_id();
    shared_lock<shared_mutex> guard(mutex_);
    for (auto& t : threads_) {
      if (t->joinable() && t->get_id() != self) t->join();
    }
  }

  void interrupt_all() {
    shared_lock<shared_mutex> guard(mutex_);
    for (auto& t : threads_) t->interrupt();
  }

  std::size_t size() const {
    shared_lock<shared_mutex> guard(mutex_);
    return threads_.size();
  }

 private:
  bool contains(const thread* t) const {
    return std::any_of(threads_.begin(), threads_.end(),
                       [t](const std::unique_ptr<thread>& p) { return p.get() == t; });
  }

  mutable shared_mutex mutex_;
  std::vector<std::unique_ptr<thread>> threads_;
};

}  // namespace quarn

#endif
