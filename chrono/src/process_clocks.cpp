// The process clocks, read with times(): elapsed real time and the user and system CPU times
// of the process together with those of its waited-for children.
#include <sys/times.h>
#include <unistd.h>

#include <cerrno>
#include <quarn/chrono/clocks.hpp>
#include <quarn/system/detail/report_error.hpp>

namespace quarn {
namespace chrono {
namespace {

constexpr long ns_per_second = 1000000000;

// Nanoseconds per clock tick, or 0 when the system reports a tick rate we cannot use.
std::int64_t ns_per_tick() noexcept {
  static const long ticks_per_second = ::sysconf(_SC_CLK_TCK);
  if (ticks_per_second < 1 || ticks_per_second > ns_per_second) return 0;
  return ns_per_second / ticks_per_second;
}

struct reading {
  process_cpu_times ticks;
  std::int64_t factor = 0;  // 0: the reading failed
  int error = 0;
};

reading read_times() noexcept {
  reading r;
  tms t{};
  const clock_t elapsed = ::times(&t);
  if (elapsed == clock_t(-1)) {
    r.error = errno;
    return r;
  }
  r.factor = ns_per_tick();
  if (r.factor == 0) {
    // An unusable tick rate leaves errno as it was, which may well be 0: report it as such.
    r.error = EINVAL;
    return r;
  }
  r.ticks = process_cpu_times(std::int64_t(elapsed), std::int64_t(t.tms_utime + t.tms_cutime),
                              std::int64_t(t.tms_stime + t.tms_cstime));
  return r;
}

process_cpu_times read_checked(system::error_code& ec, const char* operation) {
  const reading r = read_times();
  if (r.factor == 0) {
    system::detail::report_system_error(ec, r.error, operation);
    return {};
  }
  system::detail::report_success(ec);
  return r.ticks * r.factor;
}

process_cpu_times read_unchecked() noexcept {
  const reading r = read_times();
  return r.ticks * r.factor;
}

template <class Clock>
typename Clock::time_point at(std::int64_t ns) noexcept {
  return typename Clock::time_point(typename Clock::duration(ns));
}

}  // namespace

process_real_cpu_clock::time_point process_real_cpu_clock::now() noexcept {
  return at<process_real_cpu_clock>(read_unchecked().real);
}
process_real_cpu_clock::time_point process_real_cpu_clock::now(system::error_code& ec) {
  return at<process_real_cpu_clock>(read_checked(ec, "chrono::process_real_cpu_clock").real);
}

process_user_cpu_clock::time_point process_user_cpu_clock::now() noexcept {
  return at<process_user_cpu_clock>(read_unchecked().user);
}
process_user_cpu_clock::time_point process_user_cpu_clock::now(system::error_code& ec) {
  return at<process_user_cpu_clock>(read_checked(ec, "chrono::process_user_cpu_clock").user);
}

process_system_cpu_clock::time_point process_system_cpu_clock::now() noexcept {
  return at<process_system_cpu_clock>(read_unchecked().system);
}
process_system_cpu_clock::time_point process_system_cpu_clock::now(system::error_code& ec) {
  return at<process_system_cpu_clock>(read_checked(ec, "chrono::process_system_cpu_clock").system);
}

process_cpu_clock::time_point process_cpu_clock::now() noexcept {
  return time_point(duration(read_unchecked()));
}
process_cpu_clock::time_point process_cpu_clock::now(system::error_code& ec) {
  return time_point(duration(read_checked(ec, "chrono::process_clock")));
}

}  // namespace chrono
}  // namespace quarn
