// float, double and long double to text, without allocation, locale or exceptions.
//
//   char buffer[64];
//   auto [end, ec] = quarn::charconv::to_chars(buffer, buffer + sizeof buffer, 0.1,
//                                              quarn::charconv::chars_format::general);
//   // "0.1": the shortest text that from_chars reads back to the same value
//   quarn::charconv::to_chars(buffer, buffer + sizeof buffer, 0.1,
//                             quarn::charconv::chars_format::fixed, 20);
//   // "0.10000000000000000555": exact digits, the same as printf("%.20f")
//
// Without a precision the text is the shortest that reads back (nearest to the value, ties to
// the even digit). With a precision, fixed, scientific and general give printf's "%.*f",
// "%.*e" and "%.*g" digits, hex gives "%.*a" without "0x"; a negative precision means 6.
// Infinity is "inf", the canonical quiet NaN "nan" ("-nan(ind)" when negative), other NaNs
// "nan(snan)".
//
// The only error is value_too_large (ptr == last, range contents unspecified). Some forms
// check room conservatively before writing: size the buffer for the worst case of the format
// (the fixed form of a large value has all its integer digits). No NUL is written.
#ifndef QUARN_CHARCONV_TO_CHARS_HPP
#define QUARN_CHARCONV_TO_CHARS_HPP

#include <quarn/charconv/chars_format.hpp>
#include <quarn/charconv/visibility.hpp>

namespace quarn {
namespace charconv {

QUARN_CHARCONV_DECL to_chars_result to_chars(char* first, char* last, float value,
                                             chars_format fmt) noexcept;
QUARN_CHARCONV_DECL to_chars_result to_chars(char* first, char* last, double value,
                                             chars_format fmt) noexcept;
QUARN_CHARCONV_DECL to_chars_result to_chars(char* first, char* last, long double value,
                                             chars_format fmt) noexcept;

QUARN_CHARCONV_DECL to_chars_result to_chars(char* first, char* last, float value, chars_format fmt,
                                             int precision) noexcept;
QUARN_CHARCONV_DECL to_chars_result to_chars(char* first, char* last, double value,
                                             chars_format fmt, int precision) noexcept;
QUARN_CHARCONV_DECL to_chars_result to_chars(char* first, char* last, long double value,
                                             chars_format fmt, int precision) noexcept;

}  // namespace charconv
}  // namespace quarn

#endif
