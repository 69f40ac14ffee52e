// MPFR as the reference for long double. The C library cannot be one: the library's long
// double paths themselves fall back to strtold and snprintf. Every result here is rounded once,
// to nearest with ties to even, in the platform's long double format, subnormals included.
#ifndef QUARN_CHARCONV_TEST_MPFR_ORACLE_HPP
#define QUARN_CHARCONV_TEST_MPFR_ORACLE_HPP

#include <string>

namespace quarn_test {

// The number at the start of text (decimal, or hexadecimal with a binary exponent for base 16)
// as a long double; end, when given, receives the first character not read.
long double mpfr_parse(const char* text, char** end = nullptr, int base = 10);

// printf's "%.*Le", "%.*Lf" or "%.*Lg" (conversion 'e', 'f' or 'g') for the same value.
std::string mpfr_format(char conversion, int precision, long double value);

// printf's "%.*La" without "0x", in the C library's layout for the format (the leading digit
// holds (digits - 1) % 4 + 1 bits); precision < 0 gives every digit with trailing zeros removed,
// like "%La". value must be finite and non-zero.
std::string mpfr_hex(long double value, int precision);

// The exact decimal text ("d.ddde±x") of the point halfway between a and b.
std::string exact_midpoint(long double a, long double b);

}  // namespace quarn_test

#endif
