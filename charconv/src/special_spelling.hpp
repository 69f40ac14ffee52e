// Spellings of infinity and NaN on output.
#ifndef QUARN_CHARCONV_SRC_SPECIAL_SPELLING_HPP
#define QUARN_CHARCONV_SRC_SPECIAL_SPELLING_HPP

#include <cstring>
#include <quarn/charconv/chars_format.hpp>

namespace quarn {
namespace charconv {
namespace detail {

// Writes text only when all of it fits.
inline to_chars_result write_text(char* first, char* last, const char* text) noexcept {
  const std::size_t length = std::strlen(text);
  if (static_cast<std::size_t>(last - first) < length) return {last, std::errc::value_too_large};
  std::memcpy(first, text, length);
  return {first + length, std::errc()};
}

inline const char* infinity_spelling(bool negative) noexcept { return negative ? "-inf" : "inf"; }

// The canonical quiet NaN prints as "nan" ("-nan(ind)" when negative); any other NaN as
// "nan(snan)".
inline const char* nan_spelling(bool negative, bool canonical) noexcept {
  if (canonical) return negative ? "-nan(ind)" : "nan";
  return negative ? "-nan(snan)" : "nan(snan)";
}

// Zero in each format: "0e+00", "0", "0p+0" after the sign.
inline to_chars_result write_zero(char* first, char* last, bool negative,
                                  chars_format fmt) noexcept {
  const char* text = "0";
  if (fmt == chars_format::scientific) text = "0e+00";
  if (fmt == chars_format::hex) text = "0p+0";
  if (!negative) return write_text(first, last, text);
  if (first == last) return {last, std::errc::value_too_large};
  *first = '-';
  return write_text(first + 1, last, text);
}

}  // namespace detail
}  // namespace charconv
}  // namespace quarn

#endif
