// Durations and monotonic deadlines in the platform's (seconds, nanoseconds) form, and their
// conversions from std::chrono. Conversions saturate instead of overflowing, so a wait for
// duration::max() becomes a wait for the far future.
#ifndef QUARN_THREAD_DETAIL_PLATFORM_TIME_HPP
#define QUARN_THREAD_DETAIL_PLATFORM_TIME_HPP

#include <chrono>
#include <cstdint>
#include <ctime>
#include <limits>

namespace quarn {
namespace detail {

constexpr std::int64_t nanoseconds_per_second = 1000000000;

// Nanoseconds, clamped to what int64 holds.
template <class Rep, class Period>
std::int64_t saturated_nanoseconds(const std::chrono::duration<Rep, Period>& d) noexcept {
  using limits = std::numeric_limits<std::int64_t>;
  using wide = std::chrono::duration<long double, std::nano>;
  const long double ns = std::chrono::duration_cast<wide>(d).count();
  if (ns >= static_cast<long double>(limits::max())) return limits::max();
  if (ns <= static_cast<long double>(limits::min())) return limits::min();
  return std::chrono::duration_cast<std::chrono::nanoseconds>(d).count();
}

inline timespec timespec_from_nanoseconds(std::int64_t ns) noexcept {
  std::int64_t seconds = ns / nanoseconds_per_second;
  std::int64_t rest = ns % nanoseconds_per_second;
  if (rest < 0) {
    rest += nanoseconds_per_second;
    --seconds;
  }
  timespec ts{};
  ts.tv_sec = static_cast<std::time_t>(seconds);
  ts.tv_nsec = static_cast<long>(rest);
  return ts;
}

class platform_duration {
 public:
  constexpr platform_duration() noexcept : ts_{} {}
  explicit platform_duration(const timespec& ts) noexcept : ts_(ts) {}
  template <class Rep, class Period>
  // Implicit, so that any std::chrono duration can be passed where one is expected.
  platform_duration(const std::chrono::duration<Rep, Period>& d) noexcept
      : ts_(timespec_from_nanoseconds(saturated_nanoseconds(d))) {}

  const timespec& get() const noexcept { return ts_; }
  std::int64_t nanoseconds() const noexcept {
    using limits = std::numeric_limits<std::int64_t>;
    const std::int64_t seconds = static_cast<std::int64_t>(ts_.tv_sec);
    if (seconds > limits::max() / nanoseconds_per_second - 1) return limits::max();
    if (seconds < limits::min() / nanoseconds_per_second + 1) return limits::min();
    return seconds * nanoseconds_per_second + ts_.tv_nsec;
  }

 private:
  timespec ts_;
};

// A point on CLOCK_MONOTONIC, the clock of every condition variable of the library.
class mono_platform_timepoint {
 public:
  explicit mono_platform_timepoint(const timespec& ts) noexcept : ts_(ts) {}

  static mono_platform_timepoint now() noexcept {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return mono_platform_timepoint(ts);
  }

  // now() + d, saturating at the far future and the clock's origin.
  static mono_platform_timepoint after(const platform_duration& d) noexcept {
    using limits = std::numeric_limits<std::int64_t>;
    const std::int64_t base = platform_duration(now().ts_).nanoseconds();
    const std::int64_t delta = d.nanoseconds();
    std::int64_t sum;
    if (delta > 0 && base > limits::max() - delta) {
      sum = limits::max();
    } else {
      sum = base + delta;
    }
    if (sum < 0) sum = 0;
    return mono_platform_timepoint(timespec_from_nanoseconds(sum));
  }

  // The standard steady_clock reads CLOCK_MONOTONIC on Linux and Android, so its time points
  // carry over unchanged.
  template <class Duration>
  static mono_platform_timepoint from(
      const std::chrono::time_point<std::chrono::steady_clock, Duration>& t) noexcept {
    const std::int64_t ns = saturated_nanoseconds(t.time_since_epoch());
    return mono_platform_timepoint(timespec_from_nanoseconds(ns < 0 ? 0 : ns));
  }

  const timespec& get() const noexcept { return ts_; }

 private:
  timespec ts_;
};

}  // namespace detail
}  // namespace quarn

#endif
