// Shortest decimal digits of a float or double by the Dragonbox method: the decimal
// significand D and exponent E (value ≈ D × 10^E) with the fewest digits that read back to the
// same value, the one nearest the value when several qualify, ties to the even one.
#ifndef QUARN_CHARCONV_SRC_DRAGONBOX_HPP
#define QUARN_CHARCONV_SRC_DRAGONBOX_HPP

#include <cstdint>

namespace quarn {
namespace charconv {
namespace detail {

struct decimal_fp {
  std::uint64_t significand;  // without trailing zeros
  int exponent;
};

// value must be finite and non-zero; its sign is ignored.
decimal_fp shortest_decimal(double value) noexcept;
decimal_fp shortest_decimal(float value) noexcept;

}  // namespace detail
}  // namespace charconv
}  // namespace quarn

#endif
