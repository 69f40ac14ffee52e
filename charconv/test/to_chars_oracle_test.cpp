// to_chars against references independent of it: shortest texts read back to the same value and
// are never longer than the shortest correctly rounded "%.*e" that does, and every precision
// form equals printf's text for the same value byte for byte. float and double are compared
// with the C library's strtof, strtod and snprintf; long double with MPFR, since the library's
// long double forms themselves use the C library.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <quarn/charconv/to_chars.hpp>
#include <quarn_test/scale.hpp>
#include <random>
#include <string>
#include <vector>

#include "mpfr_oracle.hpp"
#include "random_values.hpp"
#include "reference_parse.hpp"

namespace {

using quarn::charconv::chars_format;
using quarn_test::random_finite;
using quarn_test::random_long_double;
using quarn_test::reference_parse;

// printf's "%.*e", "%.*f" or "%.*g" (conversion 'e', 'f' or 'g') for the value.
std::string reference_format(char conversion, int precision, double value) {
  const char format[] = {'%', '.', '*', conversion, '\0'};
  std::vector<char> buffer(6000 + static_cast<std::size_t>(precision));
  std::snprintf(buffer.data(), buffer.size(), format, precision, value);
  return buffer.data();
}
std::string reference_format(char conversion, int precision, float value) {
  return reference_format(conversion, precision, static_cast<double>(value));
}
std::string reference_format(char conversion, int precision, long double value) {
  return quarn_test::mpfr_format(conversion, precision, value);
}

// printf's "%.*a" without "0x" (precision < 0: "%a").
std::string reference_hex(double value, int precision) {
  std::vector<char> buffer(64 + static_cast<std::size_t>(precision < 0 ? 0 : precision));
  std::snprintf(buffer.data(), buffer.size(), "%.*a", precision, value);
  std::string text = buffer.data();
  text.erase(text.find("0x"), 2);
  return text;
}
std::string reference_hex(long double value, int precision) {
  return quarn_test::mpfr_hex(value, precision);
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
  const std::string text = ours(value, chars_format::scientific);
  ASSERT_EQ(reference_parse<T>(text.c_str()), value) << text;
  const std::string general_text = ours(value, chars_format::general);
  ASSERT_EQ(reference_parse<T>(general_text.c_str()), value) << general_text;
  ASSERT_EQ(reference_parse<T>(ours(value, chars_format::fixed).c_str()), value);
  // The reference's shortest: the first precision whose nearest rounding reads back.
  for (int precision = 0; precision < std::numeric_limits<T>::max_digits10; ++precision) {
    const std::string reference = reference_format('e', precision, value);
    if (reference_parse<T>(reference.c_str()) != value) continue;
    const std::string mine = significant(text);
    const std::string theirs = significant(reference);
    ASSERT_LE(mine.size(), theirs.size()) << text << " vs " << reference;
    if (mine.size() == theirs.size()) {
      ASSERT_EQ(mine, theirs) << text << " is not the nearest";
    }
    return;
  }
}

template <class T>
void check_precision(T value, int precision, bool with_hex) {
  ASSERT_EQ(ours(value, chars_format::scientific, precision),
            reference_format('e', precision, value));
  ASSERT_EQ(ours(value, chars_format::fixed, precision), reference_format('f', precision, value));
  ASSERT_EQ(ours(value, chars_format::general, precision), reference_format('g', precision, value));
  if (with_hex && value != 0) {
    ASSERT_EQ(ours(value, chars_format::hex, precision), reference_hex(value, precision));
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

// The platform's own long double format is what these sweeps check: always full size.
TEST(ToCharsOracle, LongDoubleShortest) {
  using limits = std::numeric_limits<long double>;
  std::mt19937_64 rng(15);
  for (int i = 0; i < 2000; ++i) {
    const long double value = random_long_double(rng);
    check_shortest(value);
    if (value != 0) {
      ASSERT_EQ(ours(value, chars_format::hex), reference_hex(value, -1));
    }
  }
  for (int i = 0; i < 2000; ++i)
    check_shortest(static_cast<long double>(random_finite<double, std::uint64_t>(rng)));
  // Powers of two have the asymmetric rounding interval.
  for (int e = limits::min_exponent - limits::digits; e < limits::max_exponent;
       e += 1 + static_cast<int>(rng() % 16))
    check_shortest(std::ldexp(1.0L, e));
}

TEST(ToCharsOracle, LongDoublePrecision) {
  std::mt19937_64 rng(16);
  for (int i = 0; i < 4000; ++i) {
    const long double value = random_long_double(rng);
    check_precision(value, random_precision(rng), true);
    // Values with few significant bits sit on exact decimal and hexadecimal ties.
    const long double short_value =
        std::ldexp(static_cast<long double>(rng() % 4096), static_cast<int>(rng() % 40) - 20);
    check_precision(short_value, static_cast<int>(rng() % 6), true);
  }
}

}  // namespace
