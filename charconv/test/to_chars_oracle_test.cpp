// to_chars against the C library: shortest texts read back through strtod/strtof/strtold to
// the same value and are never longer than the shortest "%.*e" that does, and every precision
// form equals printf's text for the same value byte for byte.
#include "c_library_parse.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <quarn/charconv/to_chars.hpp>
#include <quarn_test/scale.hpp>
#include <random>
#include <string>
#include <vector>

namespace {

using quarn::charconv::chars_format;

using quarn_test::system_parse;

std::string c_format(const char* format, int precision, long double value, bool wide) {
  std::vector<char> buffer(6000 + static_cast<std::size_t>(precision));
  if (wide) {
    std::snprintf(buffer.data(), buffer.size(), format, precision, value);
  } else {
    std::snprintf(buffer.data(), buffer.size(), format, precision, static_cast<double>(value));
  }
  return buffer.data();
}

template <class T>
std::string ours(T value, chars_format fmt, int precision = -100) {
  std::vector<char> buffer(6000 + static_cast<std::size_t>(precision < 0 ? 0 : precision));
  char* first = buffer.data();
  const auto r =
      precision == -100
          ? quarn::charconv::to_chars(first, first + buffer.size(), value, fmt)
          : quarn::charconv::to_chars(first, first + buffer.size(), value, fmt, precision);
  EXPECT_EQ(r.ec, std::errc());
  return std::string(first, r.ptr);
}

// Significant digits of a scientific text: "1.25e+03" -> "125".
std::string significant(const std::string& scientific) {
  std::string digits;
  for (const char c : scientific.substr(0, scientific.find('e'))) {
    if (c >= '0' && c <= '9') digits += c;
  }
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  return digits;
}

template <class T>
void check_shortest(T value) {
  constexpr bool wide = std::is_same<T, long double>::value;
  const std::string text = ours(value, chars_format::scientific);
  const T back = system_parse<T>(text.c_str());
  ASSERT_EQ(back, value) << text;
  const std::string general_text = ours(value, chars_format::general);
  ASSERT_EQ(system_parse<T>(general_text.c_str()), value) << general_text;
  ASSERT_EQ(system_parse<T>(ours(value, chars_format::fixed).c_str()), value);
  // The C library's shortest: the first precision whose nearest rounding reads back.
  for (int precision = 0; precision < std::numeric_limits<T>::max_digits10; ++precision) {
    const std::string reference = c_format(wide ? "%.*Le" : "%.*e", precision, value, wide);
    if (system_parse<T>(reference.c_str()) != value) continue;
    const std::string mine = significant(text);
    const std::string theirs = significant(reference);
    ASSERT_LE(mine.size(), theirs.size()) << text << " vs " << reference;
    if (mine.size() == theirs.size()) {
      ASSERT_EQ(mine, theirs) << text << " is not the nearest";
    }
    return;
  }
}

std::string strip_hex_prefix(std::string text) {
  const std::size_t x = text.find("0x");
  if (x != std::string::npos) text.erase(x, 2);
  return text;
}

template <class T>
void check_precision(T value, int precision, bool with_hex) {
  constexpr bool wide = std::is_same<T, long double>::value;
  ASSERT_EQ(ours(value, chars_format::scientific, precision),
            c_format(wide ? "%.*Le" : "%.*e", precision, value, wide));
  ASSERT_EQ(ours(value, chars_format::fixed, precision),
            c_format(wide ? "%.*Lf" : "%.*f", precision, value, wide));
  ASSERT_EQ(ours(value, chars_format::general, precision),
            c_format(wide ? "%.*Lg" : "%.*g", precision, value, wide));
  if (with_hex && value != 0) {
    ASSERT_EQ(ours(value, chars_format::hex, precision),
              strip_hex_prefix(c_format(wide ? "%.*La" : "%.*a", precision, value, wide)));
  }
}

template <class T, class Bits>
T random_finite(std::mt19937_64& rng) {
  for (;;) {
    const auto bits = static_cast<Bits>(rng());
    T value;
    std::memcpy(&value, &bits, sizeof value);
    if (std::isfinite(value)) return value;
  }
}

int random_precision(std::mt19937_64& rng) {
  return static_cast<int>(rng() % 8 == 0 ? rng() % 800 : rng() % 30);
}

TEST(ToCharsOracle, DoubleShortest) {
  std::mt19937_64 rng(11);
  for (int i = 0, rounds = quarn_test::scaled(40000); i < rounds; ++i)
    check_shortest(random_finite<double, std::uint64_t>(rng));
  for (int e = -1074; e < 1024; ++e) check_shortest(std::ldexp(1.0, e));  // asymmetric intervals
}

TEST(ToCharsOracle, FloatShortest) {
  std::mt19937_64 rng(12);
  for (int i = 0, rounds = quarn_test::scaled(100000); i < rounds; ++i)
    check_shortest(random_finite<float, std::uint32_t>(rng));
  for (int e = -149; e < 128; ++e) check_shortest(std::ldexp(1.0f, e));
}

TEST(ToCharsOracle, DoublePrecision) {
  std::mt19937_64 rng(13);
  for (int i = 0, rounds = quarn_test::scaled(30000); i < rounds; ++i) {
    const double value = random_finite<double, std::uint64_t>(rng);
    check_precision(value, random_precision(rng), true);
    // Short decimal values sit on exact ties more often.
    check_precision(static_cast<double>(rng() % 100000) / 8, static_cast<int>(rng() % 6), true);
    // Moderate magnitudes, where 128-bit arithmetic decides most digits.
    const double moderate =
        std::ldexp(static_cast<double>(rng() >> 11), static_cast<int>(rng() % 100) - 90);
    check_precision(moderate, static_cast<int>(rng() % 20), false);
  }
}

TEST(ToCharsOracle, FloatPrecision) {
  std::mt19937_64 rng(14);
  for (int i = 0, rounds = quarn_test::scaled(30000); i < rounds; ++i) {
    // printf sees the float widened to double; the hex form of floats has its own layout.
    check_precision(random_finite<float, std::uint32_t>(rng), random_precision(rng), false);
  }
}

long double random_long_double(std::mt19937_64& rng) {
  using limits = std::numeric_limits<long double>;
  const long double fraction = std::ldexp(static_cast<long double>(rng()), -64) +
                               std::ldexp(static_cast<long double>(rng()), -128);
  const int exponent =
      limits::min_exponent - limits::digits +
      static_cast<int>(rng() % static_cast<std::uint64_t>(limits::max_exponent -
                                                          limits::min_exponent + limits::digits));
  const long double value = std::ldexp(fraction, exponent);
  return rng() % 2 ? -value : value;
}

TEST(ToCharsOracle, LongDoubleShortest) {
  std::mt19937_64 rng(15);
  for (int i = 0; i < 2000; ++i) check_shortest(random_long_double(rng));
  for (int i = 0; i < 2000; ++i)
    check_shortest(static_cast<long double>(random_finite<double, std::uint64_t>(rng)));
}

TEST(ToCharsOracle, LongDoublePrecision) {
  std::mt19937_64 rng(16);
  for (int i = 0; i < 2000; ++i)
    check_precision(random_long_double(rng), random_precision(rng), true);
}

}  // namespace
