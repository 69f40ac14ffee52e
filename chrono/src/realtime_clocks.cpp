// The clocks read with clock_gettime: wall, monotonic and thread CPU time.
#include <time.h>

#include <cerrno>
#include <limits>
#include <quarn/chrono/clocks.hpp>
#include <quarn/system/detail/report_error.hpp>

namespace quarn {
namespace chrono {
namespace {

constexpr std::int64_t ns_per_second = 1000000000;

// The no-argument forms do not look at the result: these clock ids do not fail on the
// platforms we support, and a failed call leaves ts zeroed, which reads as the origin.
std::int64_t read_unchecked(clockid_t id) noexcept {
  timespec ts{};
  ::clock_gettime(id, &ts);
  return std::int64_t(ts.tv_sec) * ns_per_second + ts.tv_nsec;
}

std::int64_t read_checked(clockid_t id, system::error_code& ec, const char* operation) {
  timespec ts{};
  if (::clock_gettime(id, &ts) != 0) {
    system::detail::report_system_error(ec, errno, operation);
    return 0;
  }
  system::detail::report_success(ec);
  return std::int64_t(ts.tv_sec) * ns_per_second + ts.tv_nsec;
}

template <class Clock>
typename Clock::time_point at(std::int64_t ns) noexcept {
  return typename Clock::time_point(typename Clock::duration(ns));
}

}  // namespace

system_clock::time_point system_clock::now() noexcept {
  return at<system_clock>(read_unchecked(CLOCK_REALTIME));
}
system_clock::time_point system_clock::now(system::error_code& ec) {
  return at<system_clock>(read_checked(CLOCK_REALTIME, ec, "chrono::system_clock"));
}

std::time_t system_clock::to_time_t(const time_point& t) noexcept {
  return static_cast<std::time_t>(t.time_since_epoch().count() / ns_per_second);
}

system_clock::time_point system_clock::from_time_t(std::time_t t) noexcept {
  constexpr auto max_rep = std::numeric_limits<rep>::max();
  constexpr auto min_rep = std::numeric_limits<rep>::min();
  if (t > max_rep / ns_per_second) return time_point::max();
  if (t < min_rep / ns_per_second) return time_point::min();
  return at<system_clock>(static_cast<rep>(t) * ns_per_second);
}

steady_clock::time_point steady_clock::now() noexcept {
  return at<steady_clock>(read_unchecked(CLOCK_MONOTONIC));
}
steady_clock::time_point steady_clock::now(system::error_code& ec) {
  return at<steady_clock>(read_checked(CLOCK_MONOTONIC, ec, "chrono::steady_clock"));
}

thread_clock::time_point thread_clock::now() noexcept {
  return at<thread_clock>(read_unchecked(CLOCK_THREAD_CPUTIME_ID));
}
thread_clock::time_point thread_clock::now(system::error_code& ec) {
  return at<thread_clock>(read_checked(CLOCK_THREAD_CPUTIME_ID, ec, "chrono::thread_clock"));
}

}  // namespace chrono
}  // namespace quarn
