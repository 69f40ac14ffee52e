// Power-of-two arithmetic on sizes, with count-leading-zeros instead of loops.
#ifndef QUARN_CONTAINER_SRC_PMR_SIZE_ARITHMETIC_HPP
#define QUARN_CONTAINER_SRC_PMR_SIZE_ARITHMETIC_HPP

#include <cstddef>
#include <limits>

namespace quarn {
namespace container {
namespace pmr {
namespace detail {

constexpr int size_bits = std::numeric_limits<std::size_t>::digits;
constexpr std::size_t top_bit = std::size_t(1) << (size_bits - 1);

constexpr bool is_power_of_two(std::size_t n) noexcept { return n != 0 && (n & (n - 1)) == 0; }

// ceil(log2(n)) for n >= 1.
inline unsigned ceil_log2(std::size_t n) noexcept {
  static_assert(sizeof(std::size_t) == sizeof(unsigned long long), "clz width");
  return n <= 1 ? 0u : static_cast<unsigned>(size_bits - __builtin_clzll(n - 1));
}

// n itself when it is a power of two or has its top bit set (no larger power exists),
// else the next power of two.
inline std::size_t round_up_to_power_of_two(std::size_t n) noexcept {
  if (is_power_of_two(n) || (n & top_bit) != 0) return n;
  return std::size_t(1) << ceil_log2(n);
}

// The largest power of two not above n, for n >= 1.
inline std::size_t floor_power_of_two(std::size_t n) noexcept {
  return top_bit >> __builtin_clzll(n);
}

}  // namespace detail
}  // namespace pmr
}  // namespace container
}  // namespace quarn

#endif
