// Futures, promises and packaged tasks. Waiting for a result is an interruption point; a value
// can also be set to become ready only when the setting thread ends.
//
//   quarn::promise<int> p;
//   quarn::future<int> f = p.get_future();
//   quarn::thread t([&p] { p.set_value_at_thread_exit(42); });
//   int v = f.get();    // 42, once t has ended
//   t.join();
//
// Misuse is reported as quarn::future_error in future_category(): getting a future twice,
// satisfying a promise twice, using an object without state, and a promise or task destroyed
// before it was satisfied (the future then reports broken_promise).
#ifndef QUARN_THREAD_FUTURE_HPP
#define QUARN_THREAD_FUTURE_HPP

#include <quarn/thread/condition_variable.hpp>
#include <quarn/thread/detail/shared_state_base.hpp>
#include <quarn/thread/detail/state_guard.hpp>
#include <quarn/thread/detail/thread_data.hpp>
#include <quarn/thread/future_error.hpp>

#include <chrono>
#include <exception>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace quarn {

using std::future_status;

namespace detail {

[[noreturn]] inline void throw_future_error(future_errc e) { throw_wrapped(future_error(e)); }

// What a state stores for R: the value, a reference as a pointer, or nothing for void.
template <class R>
struct result_storage {
  using type = R;
};
template <class R>
struct result_storage<R&> {
  using type = R*;
};
template <>
struct result_storage<void> {
  struct type {};
};

template <class R>
class shared_state final : public shared_state_base,
                           public std::enable_shared_from_this<shared_state<R>> {
 public:
  using storage = typename result_storage<R>::type;

  // Stores a value or an exception; ready at once, or when this thread ends.
  template <class... V>
  void set_value(bool at_thread_exit, V&&... v) {
    unique_lock<mutex> lock(state_mutex);
    if (satisfied_) throw_future_error(future_errc::promise_already_satisfied);
    value_.emplace(std::forward<V>(v)...);
    publish(lock, at_thread_exit);
  }

  void set_exception(std::exception_ptr e, bool at_thread_exit) {
    unique_lock<mutex> lock(state_mutex);
    if (satisfied_) throw_future_error(future_errc::promise_already_satisfied);
    error_ = std::move(e);
    publish(lock, at_thread_exit);
  }

  // Ends an unsatisfied state with broken_promise.
  void abandon() {
    unique_lock<mutex> lock(state_mutex);
    if (satisfied_) return;
    error_ = std::make_exception_ptr(wrapexcept<future_error>(future_error(future_errc::broken_promise)));
    publish(lock, false);
  }

  void check_unsatisfied() {
    lock_guard<mutex> guard(state_mutex);
    if (satisfied_) throw_future_error(future_errc::promise_already_satisfied);
  }

  void retrieve() {
    lock_guard<mutex> guard(state_mutex);
    if (retrieved_) throw_future_error(future_errc::future_already_retrieved);
    retrieved_ = true;
  }

  void wait() {
    unique_lock<mutex> lock(state_mutex);
    waiters.wait(lock, [this] { return done; });
  }

  bool wait_until(const mono_platform_timepoint& deadline) {
    unique_lock<mutex> lock(state_mutex);
    while (!done) {
      if (!waiters.do_wait_until(lock, deadline)) return done;
    }
    return true;
  }

  // After wait(): the stored value, or the stored exception rethrown.
  storage& result() {
    if (error_) std::rethrow_exception(error_);
    return *value_;
  }

 private:
  void publish(unique_lock<mutex>& lock, bool at_thread_exit) {
    satisfied_ = true;
    if (!at_thread_exit) {
      mark_finished(lock);
      return;
    }
    lock.unlock();
    make_ready_at_thread_exit(this->shared_from_this());
  }

  std::optional<storage> value_;
  std::exception_ptr error_;
  bool satisfied_ = false;
  bool retrieved_ = false;
};

// The waiting members shared by future and shared_future.
template <class R>
class future_base {
 public:
  bool valid() const noexcept { return state_ != nullptr; }

  void wait() const { checked().wait(); }

  template <class Rep, class Period>
  future_status wait_for(const std::chrono::duration<Rep, Period>& d) const {
    return checked().wait_until(mono_platform_timepoint::after(d)) ? future_status::ready
                                                                    : future_status::timeout;
  }

  template <class Clock, class Duration>
  future_status wait_until(const std::chrono::time_point<Clock, Duration>& t) const {
    for (;;) {
      if (checked().wait_until(to_mono_deadline(t))) return future_status::ready;
      if (Clock::now() >= t) return future_status::timeout;
    }
  }

 protected:
  future_base() noexcept = default;
  explicit future_base(std::shared_ptr<shared_state<R>> state) noexcept
      : state_(std::move(state)) {}

  shared_state<R>& checked() const {
    if (!state_) throw_future_error(future_errc::no_state);
    return *state_;
  }

  std::shared_ptr<shared_state<R>> state_;
};

}  // namespace detail

template <class R>
class shared_future;

template <class R>
class future : public detail::future_base<R> {
 public:
  future() noexcept = default;
  future(future&&) noexcept = default;
  future& operator=(future&&) noexcept = default;

  // The result, once; the future is then empty.
  R get() {
    auto state = std::move(this->state_);
    if (!state) detail::throw_future_error(future_errc::no_state);
    state->wait();
    if constexpr (std::is_void<R>::value) {
      state->result();
    } else if constexpr (std::is_reference<R>::value) {
      return *state->result();
    } else {
      return std::move(state->result());
    }
  }

  shared_future<R> share() noexcept { return shared_future<R>(std::move(this->state_)); }

 private:
  template <class>
  friend class promise;
  template <class>
  friend class packaged_task;
  explicit future(std::shared_ptr<detail::shared_state<R>> state) noexcept
      : detail::future_base<R>(std::move(state)) {}
};

template <class R>
class shared_future : public detail::future_base<R> {
 public:
  shared_future() noexcept = default;
  // Implicit, as for the standard shared_future.
  shared_future(future<R>&& f) noexcept : shared_future(f.share()) {}

  // The result, as often as asked, from any copy.
  decltype(auto) get() const {
    auto& state = this->checked();
    state.wait();
    if constexpr (std::is_void<R>::value) {
      state.result();
    } else if constexpr (std::is_reference<R>::value) {
      return static_cast<R>(*state.result());
    } else {
      return static_cast<const R&>(state.result());
    }
  }

 private:
  friend class future<R>;
  explicit shared_future(std::shared_ptr<detail::shared_state<R>> state) noexcept
      : detail::future_base<R>(std::move(state)) {}
};

template <class R>
class promise {
 public:
  promise() : state_(std::make_shared<detail::shared_state<R>>()) {}
  promise(promise&&) noexcept = default;
  promise& operator=(promise&& other) noexcept {
    promise(std::move(other)).swap(*this);
    return *this;
  }
  ~promise() {
    if (state_) state_->abandon();
  }

  void swap(promise& other) noexcept { state_.swap(other.state_); }

  future<R> get_future() {
    checked().retrieve();
    return future<R>(state_);
  }

  template <class... V>
  void set_value(V&&... v) {
    checked().set_value(false, stored(std::forward<V>(v))...);
  }
  template <class... V>
  void set_value_at_thread_exit(V&&... v) {
    checked().set_value(true, stored(std::forward<V>(v))...);
  }
  void set_exception(std::exception_ptr e) { checked().set_exception(std::move(e), false); }
  void set_exception_at_thread_exit(std::exception_ptr e) {
    checked().set_exception(std::move(e), true);
  }

 private:
  detail::shared_state<R>& checked() {
    if (!state_) detail::throw_future_error(future_errc::no_state);
    return *state_;
  }

  template <class V>
  static decltype(auto) stored(V&& v) {
    if constexpr (std::is_reference<R>::value) {
      return &v;
    } else {
      return std::forward<V>(v);
    }
  }

  std::shared_ptr<detail::shared_state<R>> state_;
};

template <class Signature>
class packaged_task;

// A callable whose result (or exception) goes to a future.
template <class R, class... Args>
class packaged_task<R(Args...)> {
 public:
  packaged_task() noexcept = default;

  template <class F, class = std::enable_if_t<!std::is_same<std::decay_t<F>, packaged_task>::value>>
  explicit packaged_task(F&& f)
      : task_(std::make_unique<callable<std::decay_t<F>>>(std::forward<F>(f))),
        state_(std::make_shared<detail::shared_state<R>>()) {}

  packaged_task(packaged_task&&) noexcept = default;
  packaged_task& operator=(packaged_task&& other) noexcept {
    packaged_task(std::move(other)).swap(*this);
    return *this;
  }
  ~packaged_task() {
    if (state_) state_->abandon();
  }

  void swap(packaged_task& other) noexcept {
    task_.swap(other.task_);
    state_.swap(other.state_);
  }

  bool valid() const noexcept { return state_ != nullptr; }

  future<R> get_future() {
    checked().retrieve();
    return future<R>(state_);
  }

  void operator()(Args... args) { run(false, std::forward<Args>(args)...); }

  // Runs now; the result becomes ready when the calling thread ends.
  void make_ready_at_thread_exit(Args... args) { run(true, std::forward<Args>(args)...); }

  // A fresh state for the same callable; the old future reports broken_promise if unsatisfied.
  void reset() {
    checked();
    packaged_task fresh;
    fresh.task_ = std::move(task_);
    fresh.state_ = std::make_shared<detail::shared_state<R>>();
    swap(fresh);
  }

 private:
  struct callable_base {
    virtual ~callable_base() = default;
    virtual R call(Args&&... args) = 0;
  };
  template <class F>
  struct callable final : callable_base {
    explicit callable(F f) : f_(std::move(f)) {}
    R call(Args&&... args) override { return std::invoke(f_, std::forward<Args>(args)...); }
    F f_;
  };

  detail::shared_state<R>& checked() {
    if (!state_) detail::throw_future_error(future_errc::no_state);
    return *state_;
  }

  void run(bool at_thread_exit, Args&&... args) {
    detail::shared_state<R>& state = checked();
    state.check_unsatisfied();
    try {
      if constexpr (std::is_void<R>::value) {
        task_->call(std::forward<Args>(args)...);
        state.set_value(at_thread_exit);
      } else if constexpr (std::is_reference<R>::value) {
        state.set_value(at_thread_exit, &task_->call(std::forward<Args>(args)...));
      } else {
        state.set_value(at_thread_exit, task_->call(std::forward<Args>(args)...));
      }
    } catch (...) {
      state.set_exception(std::current_exception(), at_thread_exit);
    }
  }

  std::unique_ptr<callable_base> task_;
  std::shared_ptr<detail::shared_state<R>> state_;
};

}  // namespace quarn

#endif
