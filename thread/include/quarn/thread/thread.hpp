// Threads that can be joined with a timeout and interrupted.
//
//   quarn::thread worker([](int n) { ... }, 42);     // any callable and its arguments
//   if (!worker.try_join_for(std::chrono::seconds(1))) {
//     worker.interrupt();                            // thread_interrupted at its next wait
//     worker.join();
//   }
//
// A quarn::thread that is still joinable when it is destroyed or assigned to ends the
// program with std::terminate(), as std::thread does: join or detach it first.
#ifndef QUARN_THREAD_THREAD_HPP
#define QUARN_THREAD_THREAD_HPP

#include <quarn/thread/condition_variable.hpp>
#include <quarn/thread/detail/platform_time.hpp>
#include <quarn/thread/detail/thread_data.hpp>
#include <quarn/thread/interruption.hpp>
#include <quarn/thread/visibility.hpp>

#include <chrono>
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <ostream>
#include <tuple>
#include <type_traits>
#include <utility>

#include <limits.h>
#include <pthread.h>
#include <unistd.h>

namespace quarn {

// Attributes for a new thread; native_handle() reaches the platform object for anything not
// offered here.
class thread_attributes {
 public:
  using native_handle_type = pthread_attr_t;

  thread_attributes() {
    const int result = pthread_attr_init(&attributes_);
    if (result != 0) {
      throw_wrapped(thread_resource_error(
          result, "quarn::thread_attributes constructor failed in pthread_attr_init"));
    }
  }
  thread_attributes(const thread_attributes&) = delete;
  thread_attributes& operator=(const thread_attributes&) = delete;
  ~thread_attributes() { pthread_attr_destroy(&attributes_); }

  // Rounded up to the platform's page size and minimum; an impossible size leaves the
  // attributes as they were.
  void set_stack_size(std::size_t size) noexcept {
    if (size == 0) return;
    const long page = sysconf(_SC_PAGESIZE);
    if (page > 0) {
      const auto p = static_cast<std::size_t>(page);
      size = (size + p - 1) / p * p;
    }
    if (size < static_cast<std::size_t>(PTHREAD_STACK_MIN)) {
      size = static_cast<std::size_t>(PTHREAD_STACK_MIN);
    }
    pthread_attr_setstacksize(&attributes_, size);
  }

  std::size_t get_stack_size() const noexcept {
    std::size_t size = 0;
    pthread_attr_getstacksize(&attributes_, &size);
    return size;
  }

  native_handle_type* native_handle() noexcept { return &attributes_; }
  const native_handle_type* native_handle() const noexcept { return &attributes_; }

 private:
  pthread_attr_t attributes_;
};

namespace detail {

// The record of a thread that runs a callable with its arguments, all moved in.
template <class F, class... Args>
class thread_data final : public thread_data_base {
 public:
  template <class G, class... A>
  explicit thread_data(G&& f, A&&... args)
      : call_(std::forward<G>(f), std::forward<A>(args)...) {}

  void run() override {
    std::apply([](auto& f, auto&... args) { std::invoke(std::move(f), std::move(args)...); },
               call_);
  }

 private:
  std::tuple<F, Args...> call_;
};

}  // namespace detail

class thread {
 public:
  using native_handle_type = pthread_t;

  // Identifies a thread; a default-constructed id stands for no thread.
  class id {
   public:
    id() noexcept = default;
    explicit id(pthread_t handle) noexcept : handle_(handle), valid_(true) {}

    friend bool operator==(const id& a, const id& b) noexcept {
      if (!a.valid_ || !b.valid_) return a.valid_ == b.valid_;
      return pthread_equal(a.handle_, b.handle_) != 0;
    }
    friend bool operator!=(const id& a, const id& b) noexcept { return !(a == b); }
    friend bool operator<(const id& a, const id& b) noexcept {
      if (!a.valid_ || !b.valid_) return !a.valid_ && b.valid_;
      return std::less<pthread_t>()(a.handle_, b.handle_);
    }
    friend std::ostream& operator<<(std::ostream& out, const id& x) {
      if (!x.valid_) return out << "{Not-any-thread}";
      return out << x.handle_;
    }

   private:
    pthread_t handle_{};
    bool valid_ = false;
  };

  QUARN_THREAD_DECL thread() noexcept;

  template <class F, class... Args,
            class = std::enable_if_t<!std::is_same<std::decay_t<F>, thread>::value &&
                                     !std::is_same<std::decay_t<F>, thread_attributes>::value>>
  explicit thread(F&& f, Args&&... args)
      : thread_info(make_record(std::forward<F>(f), std::forward<Args>(args)...)) {
    if (!start_thread_noexcept()) report_start_failure();
  }

  template <class F, class... Args>
  thread(const thread_attributes& attributes, F&& f, Args&&... args)
      : thread_info(make_record(std::forward<F>(f), std::forward<Args>(args)...)) {
    if (!start_thread_noexcept(attributes)) report_start_failure();
  }

  thread(const thread&) = delete;
  thread& operator=(const thread&) = delete;
  thread(thread&& other) noexcept : thread_info(std::move(other.thread_info)) {}
  thread& operator=(thread&& other) noexcept {
    if (joinable()) std::terminate();
    thread_info = std::move(other.thread_info);
    return *this;
  }
  ~thread() {
    if (joinable()) std::terminate();
  }

  void swap(thread& other) noexcept { thread_info.swap(other.thread_info); }

  QUARN_THREAD_DECL bool joinable() const noexcept;

  // Waits for the thread to finish; an interruption point. Throws thread_resource_error with
  // EINVAL for an empty object and EDEADLK when a thread joins itself.
  void join() {
    check_joinable_by_caller("quarn::thread::join");
    join_noexcept();
  }

  // True when the thread finished and was joined before the time ran out.
  template <class Rep, class Period>
  bool try_join_for(const std::chrono::duration<Rep, Period>& d) {
    return try_join_until_mono(detail::mono_platform_timepoint::after(d));
  }

  template <class Clock, class Duration>
  bool try_join_until(const std::chrono::time_point<Clock, Duration>& deadline) {
    if constexpr (std::is_same<Clock, std::chrono::steady_clock>::value) {
      return try_join_until_mono(detail::mono_platform_timepoint::from(deadline));
    } else {
      for (;;) {
        if (try_join_until_mono(detail::mono_platform_timepoint::after(deadline - Clock::now()))) {
          return true;
        }
        if (Clock::now() >= deadline) return false;
      }
    }
  }

  // Lets the thread run on its own; throws thread_resource_error with EINVAL for an empty
  // object.
  QUARN_THREAD_DECL void detach();
  QUARN_THREAD_DECL void interrupt();
  QUARN_THREAD_DECL bool interruption_requested() const noexcept;
  QUARN_THREAD_DECL native_handle_type native_handle();

  // Safe while another thread joins or detaches this object: the record is read once, under
  // its lock, and an emptied object has no handle.
  id get_id() const noexcept {
    const native_handle_type handle = const_cast<thread*>(this)->native_handle();
    return handle == native_handle_type() ? id() : id(handle);
  }

  QUARN_THREAD_DECL static unsigned hardware_concurrency() noexcept;
  QUARN_THREAD_DECL static unsigned physical_concurrency() noexcept;

  QUARN_THREAD_DECL std::shared_ptr<detail::thread_data_base> get_thread_info() const;

  // The library's half, for the templates above.
  QUARN_THREAD_DECL bool start_thread_noexcept();
  QUARN_THREAD_DECL bool start_thread_noexcept(const thread_attributes& attributes);
  QUARN_THREAD_DECL bool join_noexcept();
  QUARN_THREAD_DECL bool do_try_join_until_noexcept(const detail::mono_platform_timepoint& deadline,
                                                    bool& join_done);

 private:
  template <class F, class... Args>
  static std::shared_ptr<detail::thread_data_base> make_record(F&& f, Args&&... args) {
    using record = detail::thread_data<std::decay_t<F>, std::decay_t<Args>...>;
    std::shared_ptr<detail::thread_data_base> info =
        std::make_shared<record>(std::forward<F>(f), std::forward<Args>(args)...);
    info->link_owner(info);
    return info;
  }

  [[noreturn]] static void report_start_failure() {
    throw_wrapped(thread_resource_error(EAGAIN, "quarn::thread: the thread could not be started"));
  }

  void check_joinable_by_caller(const char* operation) {
    if (!joinable()) {
      throw_wrapped(thread_resource_error(EINVAL, std::string(operation) + ": no thread to join"));
    }
    if (get_thread_info().get() == detail::get_current_thread_data()) {
      throw_wrapped(
          thread_resource_error(EDEADLK, std::string(operation) + ": a thread cannot join itself"));
    }
  }

  bool try_join_until_mono(const detail::mono_platform_timepoint& deadline) {
    check_joinable_by_caller("quarn::thread::try_join");
    bool joined = false;
    do_try_join_until_noexcept(deadline, joined);
    return joined;
  }

  std::shared_ptr<detail::thread_data_base> thread_info;
};

inline void swap(thread& a, thread& b) noexcept { a.swap(b); }

namespace this_thread {

inline thread::id get_id() noexcept { return thread::id(pthread_self()); }

// Gives the processor to another ready thread.
QUARN_THREAD_DECL void yield() noexcept;

namespace no_interruption_point {
namespace hidden {
// One nanosleep of d; returns early on a signal.
QUARN_THREAD_DECL void sleep_for_internal(const detail::platform_duration& d);
}  // namespace hidden

// Sleeps until the monotonic deadline whatever the interruption state.
inline void sleep_until(const detail::mono_platform_timepoint& deadline) {
  for (;;) {
    const detail::platform_duration now(detail::mono_platform_timepoint::now().get());
    const detail::platform_duration end(deadline.get());
    const std::int64_t remaining = end.nanoseconds() - now.nanoseconds();
    if (remaining <= 0) return;
    hidden::sleep_for_internal(
        detail::platform_duration(detail::timespec_from_nanoseconds(remaining)));
  }
}

template <class Rep, class Period>
void sleep_for(const std::chrono::duration<Rep, Period>& d) {
  sleep_until(detail::mono_platform_timepoint::after(d));
}
}  // namespace no_interruption_point

// Sleeps until the monotonic deadline; an interruption point.
inline void sleep_until(const detail::mono_platform_timepoint& deadline) {
  interruption_point();
  if (!interruption_enabled()) {
    no_interruption_point::sleep_until(deadline);
    return;
  }
  mutex m;
  condition_variable cv;
  unique_lock<mutex> lock(m);
  while (cv.do_wait_until(lock, deadline)) {
  }
}

template <class Rep, class Period>
void sleep_for(const std::chrono::duration<Rep, Period>& d) {
  sleep_until(detail::mono_platform_timepoint::after(d));
}

template <class Clock, class Duration>
void sleep_until(const std::chrono::time_point<Clock, Duration>& deadline) {
  if constexpr (std::is_same<Clock, std::chrono::steady_clock>::value) {
    sleep_until(detail::mono_platform_timepoint::from(deadline));
  } else {
    interruption_point();
    for (auto now = Clock::now(); now < deadline; now = Clock::now()) {
      sleep_until(detail::mono_platform_timepoint::after(deadline - now));
    }
  }
}

}  // namespace this_thread
}  // namespace quarn

#endif
