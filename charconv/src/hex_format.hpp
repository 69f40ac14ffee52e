// Hexadecimal output of float and double: a leading digit (1, or 0 for subnormals), the
// fraction in hexadecimal digits and the binary exponent, as printf's "%a" without "0x".
#ifndef QUARN_CHARCONV_SRC_HEX_FORMAT_HPP
#define QUARN_CHARCONV_SRC_HEX_FORMAT_HPP

#include <cstdint>
#include <quarn/charconv/chars_format.hpp>

namespace quarn {
namespace charconv {
namespace detail {

struct hex_parts {
  std::uint64_t fraction;  // fraction_digits hexadecimal digits
  int fraction_digits;     // 13 for double, 6 for float (23 bits and a zero bit)
  int leading;             // 1 for normal values, 0 for subnormals
  int exponent;
  bool negative;
  int minimum_room;  // the shortest form asks for this many characters at least
};

// precision < 0: all significant fraction digits, trailing zeros removed.
to_chars_result write_hex(char* first, char* last, hex_parts parts, int precision) noexcept;

}  // namespace detail
}  // namespace charconv
}  // namespace quarn

#endif
