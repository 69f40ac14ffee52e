// The platform clocks, read as 64-bit nanosecond counts.
//
// Each clock has two now(): one that never throws, and one that reports a failure through an
// error_code& (cleared on success; throwing a wrapped system_error when given
// quarn::system::throw_sentinel()).
//
//   auto start = quarn::chrono::steady_clock::now();
//   ...
//   auto elapsed = quarn::chrono::steady_clock::now() - start;   // std::chrono::nanoseconds
#ifndef QUARN_CHRONO_CLOCKS_HPP
#define QUARN_CHRONO_CLOCKS_HPP

#include <chrono>
#include <ctime>
#include <quarn/chrono/process_cpu_times.hpp>
#include <quarn/chrono/visibility.hpp>
#include <quarn/system/system_error.hpp>

namespace quarn {
namespace chrono {

using std::chrono::duration;
using std::chrono::nanoseconds;
using std::chrono::time_point;

namespace detail {

// The member types shared by the clocks that count nanoseconds in one 64-bit number.
template <class Clock, bool Steady>
struct nanosecond_clock {
  using duration = nanoseconds;
  using rep = duration::rep;
  using period = duration::period;
  using time_point = chrono::time_point<Clock, duration>;
  static constexpr bool is_steady = Steady;
};

}  // namespace detail

// Wall-clock time since 1970-01-01 00:00:00 UTC.
class QUARN_CHRONO_DECL system_clock : public detail::nanosecond_clock<system_clock, false> {
 public:
  static time_point now() noexcept;
  static time_point now(system::error_code& ec);

  // Seconds since the epoch, truncated toward zero.
  static std::time_t to_time_t(const time_point& t) noexcept;
  // Saturates at time_point::min() and max() for times beyond about +-292 years.
  static time_point from_time_t(std::time_t t) noexcept;
};

// Monotonic time from an unspecified origin.
class QUARN_CHRONO_DECL steady_clock : public detail::nanosecond_clock<steady_clock, true> {
 public:
  static time_point now() noexcept;
  static time_point now(system::error_code& ec);
};

// CPU time consumed by the calling thread.
class QUARN_CHRONO_DECL thread_clock : public detail::nanosecond_clock<thread_clock, true> {
 public:
  static time_point now() noexcept;
  static time_point now(system::error_code& ec);
};

// Elapsed real time, counted in clock ticks of the process-times interface.
class QUARN_CHRONO_DECL process_real_cpu_clock
    : public detail::nanosecond_clock<process_real_cpu_clock, true> {
 public:
  static time_point now() noexcept;
  static time_point now(system::error_code& ec);
};

// User CPU time of the process and of its waited-for children.
class QUARN_CHRONO_DECL process_user_cpu_clock
    : public detail::nanosecond_clock<process_user_cpu_clock, true> {
 public:
  static time_point now() noexcept;
  static time_point now(system::error_code& ec);
};

// System CPU time of the process and of its waited-for children.
class QUARN_CHRONO_DECL process_system_cpu_clock
    : public detail::nanosecond_clock<process_system_cpu_clock, true> {
 public:
  static time_point now() noexcept;
  static time_point now(system::error_code& ec);
};

// Real, user and system times from one reading.
class QUARN_CHRONO_DECL process_cpu_clock {
 public:
  using times = process_cpu_times;
  using duration = chrono::duration<times, std::nano>;
  using rep = duration::rep;
  using period = duration::period;
  using time_point = chrono::time_point<process_cpu_clock, duration>;
  static constexpr bool is_steady = true;

  static time_point now() noexcept;
  static time_point now(system::error_code& ec);
};

}  // namespace chrono
}  // namespace quarn

#endif
