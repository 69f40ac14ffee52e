// The representation of process_cpu_clock: real, user and system times counted together.
#ifndef QUARN_CHRONO_PROCESS_CPU_TIMES_HPP
#define QUARN_CHRONO_PROCESS_CPU_TIMES_HPP

#include <chrono>
#include <cstdint>
#include <limits>
#include <ostream>

namespace quarn {
namespace chrono {

// Arithmetic applies to the three counts alike; order compares all three (a < b only when
// each count of a is at most the one of b and the two differ).
struct process_cpu_times {
  // Plain counts with no unit of their own: the process clocks first fill them with clock ticks,
  // then multiply by nanoseconds per tick.
  std::int64_t real = 0;
  std::int64_t user = 0;
  std::int64_t system = 0;

  constexpr process_cpu_times() noexcept = default;
  // Copies one number into the three counts, which is how max() and min() below are built. Being
  // explicit, it keeps a bare integer from turning into a triple unnoticed.
  constexpr explicit process_cpu_times(std::int64_t all) noexcept
      : real(all), user(all), system(all) {}
  constexpr process_cpu_times(std::int64_t r, std::int64_t u, std::int64_t s) noexcept
      : real(r), user(u), system(s) {}

  // The compound operators work count by count and the binary ones reuse them on a by-value copy.
  // Nothing checks for overflow, which is undefined for signed counts.
  constexpr process_cpu_times& operator+=(const process_cpu_times& o) noexcept {
    real += o.real;
    user += o.user;
    system += o.system;
    return *this;
  }
  constexpr process_cpu_times& operator-=(const process_cpu_times& o) noexcept {
    real -= o.real;
    user -= o.user;
    system -= o.system;
    return *this;
  }
  constexpr process_cpu_times& operator*=(std::int64_t k) noexcept {
    real *= k;
    user *= k;
    system *= k;
    return *this;
  }
  // Each count truncates toward zero, so -7 / 2 gives -3. The divisor must not be 0.
  constexpr process_cpu_times& operator/=(std::int64_t k) noexcept {
    real /= k;
    user /= k;
    system /= k;
    return *this;
  }
  friend constexpr process_cpu_times operator+(process_cpu_times a,
                                               const process_cpu_times& b) noexcept {
    return a += b;
  }
  friend constexpr process_cpu_times operator-(process_cpu_times a,
                                               const process_cpu_times& b) noexcept {
    return a -= b;
  }
  friend constexpr process_cpu_times operator*(process_cpu_times a, std::int64_t k) noexcept {
    return a *= k;
  }
  friend constexpr process_cpu_times operator/(process_cpu_times a, std::int64_t k) noexcept {
    return a /= k;
  }
  friend constexpr bool operator==(const process_cpu_times& a,
                                   const process_cpu_times& b) noexcept {
    return a.real == b.real && a.user == b.user && a.system == b.system;
  }
  friend constexpr bool operator!=(const process_cpu_times& a,
                                   const process_cpu_times& b) noexcept {
    return !(a == b);
  }
  // This is a partial order. (1, 2, 3) < (10, 20, 30) holds, but (1, 30, 3) and (10, 20, 30) are
  // unequal and neither is less, so sorting or ordered containers must not rely on it.
  friend constexpr bool operator<(const process_cpu_times& a, const process_cpu_times& b) noexcept {
    return a.real <= b.real && a.user <= b.user && a.system <= b.system && a != b;
  }
  friend constexpr bool operator>(const process_cpu_times& a, const process_cpu_times& b) noexcept {
    return b < a;
  }
  // Spelled out instead of !(b < a), which would wrongly be true for two triples that cannot be
  // ordered.
  friend constexpr bool operator<=(const process_cpu_times& a,
                                   const process_cpu_times& b) noexcept {
    return a < b || a == b;
  }
  friend constexpr bool operator>=(const process_cpu_times& a,
                                   const process_cpu_times& b) noexcept {
    return b <= a;
  }
  // Prints real, user and system in that order, for example {1;2;3}.
  friend std::ostream& operator<<(std::ostream& os, const process_cpu_times& t) {
    return os << '{' << t.real << ';' << t.user << ';' << t.system << '}';
  }
};

}  // namespace chrono
}  // namespace quarn

// duration and time_point take their zero(), min() and max() from here. The primary template would
// ask std::numeric_limits, which has no specialization for this type and would answer with zeros
// for both limits.
template <>
struct std::chrono::duration_values<quarn::chrono::process_cpu_times> {
  static constexpr quarn::chrono::process_cpu_times zero() noexcept { return {}; }
  // With each count at its own limit, any triple compares <= max() and >= min() despite the
  // partial order.
  static constexpr quarn::chrono::process_cpu_times max() noexcept {
    return quarn::chrono::process_cpu_times(std::numeric_limits<std::int64_t>::max());
  }
  static constexpr quarn::chrono::process_cpu_times min() noexcept {
    return quarn::chrono::process_cpu_times(std::numeric_limits<std::int64_t>::min());
  }
};

#endif
