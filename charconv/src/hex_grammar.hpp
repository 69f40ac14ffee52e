// Hexadecimal text: significand digits with an optional point and an optional binary exponent
// 'p'/'P', rounded to a format of any width by round_binary.
#ifndef QUARN_CHARCONV_SRC_HEX_GRAMMAR_HPP
#define QUARN_CHARCONV_SRC_HEX_GRAMMAR_HPP

#include <cstdint>
#include <quarn/charconv/detail/wide_integer.hpp>

#include "decimal_grammar.hpp"

namespace quarn {
namespace charconv {
namespace detail {

// value = (significand + f) × 2^exponent with 0 < f < 1 when sticky, f = 0 otherwise.
struct hex_number {
  uint128 significand = 0;
  std::int64_t exponent = 0;
  bool sticky = false;
  bool negative = false;
  const char* end = nullptr;
};

struct hex_match {
  match_kind kind = match_kind::nothing;
  hex_number number;
};

hex_match match_hex(const char* first, const char* last) noexcept;

// A binary value rounded to nearest-even into a format with `digits` significand bits, whose
// smallest subnormal is 2^min_exponent and whose values stay below 2^max_exponent.
struct rounded_binary {
  uint128 significand;  // 0 on underflow
  std::int64_t exponent;
  bool overflow;
};

rounded_binary round_binary(uint128 significand, std::int64_t exponent, bool sticky, int digits,
                            int min_exponent, int max_exponent) noexcept;

}  // namespace detail
}  // namespace charconv
}  // namespace quarn

#endif
