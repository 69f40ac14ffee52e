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
//
// from_chars(first, last, value) without a format is the same as with chars_format::general,
// and inline: short decimal numbers, the common case, are converted right here, and everything
// else goes to the exported function.
#ifndef QUARN_CHARCONV_FROM_CHARS_HPP
#define QUARN_CHARCONV_FROM_CHARS_HPP

#include <quarn/charconv/chars_format.hpp>
#include <quarn/charconv/detail/binary_format.hpp>
#include <quarn/charconv/detail/decimal_number.hpp>
#include <quarn/charconv/detail/eisel_lemire.hpp>
#include <quarn/charconv/detail/fast_path.hpp>
#include <quarn/charconv/visibility.hpp>
#include <quarn/core/string_view.hpp>
#include <system_error>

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
                                                 chars_format fmt) noexcept;
QUARN_CHARCONV_DECL from_chars_result from_chars(const char* first, const char* last, double& value,
                                                 chars_format fmt) noexcept;
QUARN_CHARCONV_DECL from_chars_result from_chars(const char* first, const char* last,
                                                 long double& value, chars_format fmt) noexcept;

namespace detail {

// Decimal text with at most 19 significant digits that Clinger's fast path or one
// Eisel–Lemire product decides, to a finite value that is not rounded to zero; anything else
// (special values, long digit strings, undecided products, overflow, underflow) is left to the
// exported function, which starts again. Always inline: being inline in the caller's loop is
// what makes it faster than the call.
template <class T>
__attribute__((always_inline)) inline from_chars_result parse_common_case(const char* first,
                                                                          const char* last,
                                                                          T& value) noexcept {
  using format = binary_format<T>;
  decimal_number n;
  if (match_number(first, last, chars_format::general, n, false) == number_match::number) {
    const auto sign = n.negative ? format::sign_mask : 0;
    T fast;
    if (fast_path(n, fast)) {
      value = from_bits<T>(to_bits(fast) | sign);
      return {n.end, std::errc()};
    }
    const lemire_result<T> r = eisel_lemire<T>(n.exponent, n.significand);
    if (r.decided && r.bits != format::infinity_bits && (r.bits != 0 || n.significand == 0)) {
      value = from_bits<T>(r.bits | sign);
      return {n.end, std::errc()};
    }
  }
  return from_chars(first, last, value, chars_format::general);
}

}  // namespace detail

inline from_chars_result from_chars(const char* first, const char* last, float& value) noexcept {
  return detail::parse_common_case(first, last, value);
}
inline from_chars_result from_chars(const char* first, const char* last, double& value) noexcept {
  return detail::parse_common_case(first, last, value);
}
inline from_chars_result from_chars(const char* first, const char* last,
                                    long double& value) noexcept {
  return from_chars(first, last, value, chars_format::general);
}

template <class T>
from_chars_result from_chars(core::basic_string_view<char> text, T& value,
                             chars_format fmt = chars_format::general) noexcept {
  const char* first = text.data();
  const char* last = first + text.size();
  return fmt == chars_format::general ? from_chars(first, last, value)
                                      : from_chars(first, last, value, fmt);
}

template <class T>
from_chars_result from_chars_erange(core::basic_string_view<char> text, T& value,
                                    chars_format fmt = chars_format::general) noexcept {
  return from_chars_erange(text.data(), text.data() + text.size(), value, fmt);
}

}  // namespace charconv
}  // namespace quarn

#endif
