// The parsers the tests compare with, each independent of the code under test: the C library's
// strtof and strtod, which round correctly, for float and double; MPFR for long double, whose
// own path falls back to strtold.
#ifndef QUARN_CHARCONV_TEST_REFERENCE_PARSE_HPP
#define QUARN_CHARCONV_TEST_REFERENCE_PARSE_HPP

#include <cstdlib>

#include "mpfr_oracle.hpp"

namespace quarn_test {

template <class T>
T reference_parse(const char* text);

template <>
inline float reference_parse<float>(const char* text) {
  return std::strtof(text, nullptr);
}
template <>
inline double reference_parse<double>(const char* text) {
  return std::strtod(text, nullptr);
}
template <>
inline long double reference_parse<long double>(const char* text) {
  return mpfr_parse(text);
}

}  // namespace quarn_test

#endif
