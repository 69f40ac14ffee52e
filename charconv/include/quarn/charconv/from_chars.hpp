// Text to float, double and long double, exactly rounded to nearest (ties to even), with a
// grammar that does not depend on the locale. Nothing throws and nothing is allocated on the
// float and double paths.
//
//   double value = 0;
//   auto [ptr, ec] = quarn::charconv::from_chars(text, text + size, value);
//   if (ec == std::errc()) { ... }   // value holds the number, ptr points after it
//
// Grammar (decimal): an optional '-', digits with an optional '.', an optional exponent
// 'e'/'E' [+-] digits ("inf", "infinity" and "nan" with an optional "(chars)" payload are
// also accepted). scientific requires the exponent, fixed does not recognise it, general
// takes it when present. hex: hexadecimal digits with an optional '.' and an optional binary
// exponent 'p'/'P' [+-] digits, without a "0x" prefix.
//
// Results:
//   success                 value written, ptr after the match
//   invalid_argument        nothing matched: ptr == first, value untouched
//   result_out_of_range     too large or rounds to zero: ptr after the match; from_chars leaves
//                           value untouched, from_chars_erange stores +-infinity or +-0
//   not_enough_memory       long double only, the system-library fallback found no buffer
#ifndef QUARN_CHARCONV_FROM_CHARS_HPP
#define QUARN_CHARCONV_FROM_CHARS_HPP

#include <quarn/charconv/chars_format.hpp>
#include <quarn/charconv/visibility.hpp>
#include <quarn/core/string_view.hpp>

namespace quarn {
namespace charconv {

QUARN_CHARCONV_DECL from_chars_result
from_chars_erange(const char* first, const char* last, float& value,
                  chars_format fmt = chars_format::general) noexcept;
QUARN_CHARCONV_DECL from_chars_result
from_chars_erange(const char* first, const char* last, double& value,
                  chars_format fmt = chars_format::general) noexcept;
QUARN_CHARCONV_DECL from_chars_result
from_chars_erange(const char* first, const char* last, long double& value,
                  chars_format fmt = chars_format::general) noexcept;

QUARN_CHARCONV_DECL from_chars_result from_chars(const char* first, const char* last, float& value,
                                                 chars_format fmt = chars_format::general) noexcept;
QUARN_CHARCONV_DECL from_chars_result from_chars(const char* first, const char* last, double& value,
                                                 chars_format fmt = chars_format::general) noexcept;
QUARN_CHARCONV_DECL from_chars_result from_chars(const char* first, const char* last,
                                                 long double& value,
                                                 chars_format fmt = chars_format::general) noexcept;

template <class T>
from_chars_result from_chars(core::basic_string_view<char> text, T& value,
                             chars_format fmt = chars_format::general) noexcept {
  return from_chars(text.data(), text.data() + text.size(), value, fmt);
}

template <class T>
from_chars_result from_chars_erange(core::basic_string_view<char> text, T& value,
                                    chars_format fmt = chars_format::general) noexcept {
  return from_chars_erange(text.data(), text.data() + text.size(), value, fmt);
}

}  // namespace charconv
}  // namespace quarn

#endif
