// 128-bit unsigned arithmetic used by the conversions.
#ifndef QUARN_CHARCONV_DETAIL_WIDE_INTEGER_HPP
#define QUARN_CHARCONV_DETAIL_WIDE_INTEGER_HPP

#include <cstdint>

namespace quarn {
namespace charconv {
namespace detail {

__extension__ typedef unsigned __int128 uint128;

// A table entry: the high word first, as the tables are written.
struct uint128_words {
  std::uint64_t high;
  std::uint64_t low;
};

inline uint128 multiply(std::uint64_t a, std::uint64_t b) noexcept {
  return static_cast<uint128>(a) * b;
}

inline std::uint64_t high_word(uint128 value) noexcept {
  return static_cast<std::uint64_t>(value >> 64);
}

inline std::uint64_t low_word(uint128 value) noexcept { return static_cast<std::uint64_t>(value); }

// Number of leading zero bits; value must not be 0.
inline int leading_zeros(std::uint64_t value) noexcept { return __builtin_clzll(value); }

inline int leading_zeros(uint128 value) noexcept {
  const std::uint64_t high = high_word(value);
  return high != 0 ? __builtin_clzll(high) : 64 + __builtin_clzll(low_word(value));
}

inline int bit_width(uint128 value) noexcept { return value == 0 ? 0 : 128 - leading_zeros(value); }

}  // namespace detail
}  // namespace charconv
}  // namespace quarn

#endif
