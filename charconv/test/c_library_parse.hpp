// The C library's correctly rounded parsers, one per type, as the oracle of the tests.
#ifndef QUARN_CHARCONV_TEST_C_LIBRARY_PARSE_HPP
#define QUARN_CHARCONV_TEST_C_LIBRARY_PARSE_HPP

#include <cstdlib>

namespace quarn_test {

template <class T>
T system_parse(const char* text);

template <>
inline float system_parse<float>(const char* text) {
  return std::strtof(text, nullptr);
}
template <>
inline double system_parse<double>(const char* text) {
  return std::strtod(text, nullptr);
}
template <>
inline long double system_parse<long double>(const char* text) {
  return std::strtold(text, nullptr);
}

}  // namespace quarn_test

#endif
