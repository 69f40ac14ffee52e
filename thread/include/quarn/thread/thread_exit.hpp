// Work to do when the current thread ends: a callable, or a notification. Registrations run
// newest first, before the thread-specific values are cleaned up, in every thread including
// the main thread (at exit()) and threads that quarn::thread did not start.
//
//   quarn::at_thread_exit([] { flush_thread_log(); });
#ifndef QUARN_THREAD_THREAD_EXIT_HPP
#define QUARN_THREAD_THREAD_EXIT_HPP

#include <quarn/thread/detail/thread_data.hpp>

#include <memory>
#include <type_traits>
#include <utility>

namespace quarn {
namespace detail {

template <class F>
class thread_exit_function final : public thread_exit_function_base {
 public:
  explicit thread_exit_function(F f) : f_(std::move(f)) {}
  void operator()() override { f_(); }

 private:
  F f_;
};

}  // namespace detail

template <class F>
void at_thread_exit(F&& f) {
  auto func = std::make_unique<detail::thread_exit_function<std::decay_t<F>>>(std::forward<F>(f));
  detail::add_thread_exit_function(func.get());
  func.release();
}

}  // namespace quarn

#endif
