// Layout of shortest digits: value = digits × 10^exponent, written in scientific or fixed form.
#ifndef QUARN_CHARCONV_SRC_SHORTEST_FORMAT_HPP
#define QUARN_CHARCONV_SRC_SHORTEST_FORMAT_HPP

#include <cstdint>
#include <quarn/charconv/chars_format.hpp>

namespace quarn {
namespace charconv {
namespace detail {

struct shortest_text {
  const char* digits;  // no leading or trailing zeros
  int count;
  std::int64_t exponent;
  bool negative;
};

// The room a form asks for before writing anything, beyond the text's exact length: float and
// double ask for a fixed minimum per form so that the common sizes never need a length count.
struct room_policy {
  bool conservative;
  int fixed_minimum;  // characters the fixed form wants at least (conservative only)
};

to_chars_result write_scientific(char* first, char* last, const shortest_text& text,
                                 room_policy room) noexcept;
to_chars_result write_fixed(char* first, char* last, const shortest_text& text,
                            room_policy room) noexcept;

// Room for the scientific form of `count` digits whose first digit has the given exponent.
std::int64_t scientific_room(int count, std::int64_t exponent, bool negative,
                             room_policy room) noexcept;

// The scientific form of a float or double straight from its shortest significand of `count`
// digits (at most 17), value = significand × 10^exponent, with the conservative room rule.
to_chars_result write_shortest_scientific(char* first, char* last, std::uint64_t significand,
                                          int count, std::int64_t exponent, bool negative) noexcept;

// The exponent part "e+05", "e-123" (at least two digits); returns one past it.
char* write_exponent(char* out, std::int64_t exponent, char letter = 'e',
                     int min_digits = 2) noexcept;
int exponent_length(std::int64_t exponent, int min_digits = 2) noexcept;

to_chars_result too_large(char* last) noexcept;

}  // namespace detail
}  // namespace charconv
}  // namespace quarn

#endif
