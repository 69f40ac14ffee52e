// from_chars against the C library's strtof/strtod/strtold, which round correctly: random bit
// patterns across the whole range printed at various precisions, and random decimal strings of
// up to 800 digits near the overflow and underflow limits and near halfway points.
#include "c_library_parse.hpp"

#include <gtest/gtest.h>

#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <quarn/charconv/from_chars.hpp>
#include <quarn_test/scale.hpp>
#include <random>
#include <string>

namespace {

using quarn::charconv::chars_format;

using quarn_test::system_parse;

template <class T>
bool same_bits(T a, T b) {
  // long double may carry padding bytes: compare the value, with the sign of zero.
  return (a == b && std::signbit(a) == std::signbit(b)) || (std::isnan(a) && std::isnan(b));
}

template <class T>
void expect_matches_system(const std::string& text) {
  T expected = system_parse<T>(text.c_str());
  T value = 0;
  const auto r = quarn::charconv::from_chars_erange(text.data(), text.data() + text.size(), value,
                                                    chars_format::general);
  ASSERT_TRUE(same_bits(value, expected))
      << text << " gives " << static_cast<long double>(value) << ", the C library "
      << static_cast<long double>(expected);
  ASSERT_EQ(r.ptr, text.data() + text.size()) << text;
  const bool out_of_range = std::isinf(expected) || expected == 0;
  ASSERT_EQ(r.ec == std::errc::result_out_of_range,
            out_of_range && text.find_first_of("123456789") < text.find_first_of("eE"))
      << text;
}

template <class T, class Bits>
T random_finite(std::mt19937_64& rng) {
  for (;;) {
    Bits bits = static_cast<Bits>(rng());
    T value;
    std::memcpy(&value, &bits, sizeof value);
    if (std::isfinite(value)) return value;
  }
}

std::string printed(const char* format, int precision, double value) {
  char buffer[1100];
  std::snprintf(buffer, sizeof buffer, format, precision, value);
  return buffer;
}

const int bit_pattern_rounds = quarn_test::scaled(100000);

TEST(FromCharsOracle, DoubleBitPatterns) {
  std::mt19937_64 rng(20261216);
  for (int i = 0; i < bit_pattern_rounds; ++i) {
    const double value = random_finite<double, std::uint64_t>(rng);
    expect_matches_system<double>(printed("%.*g", 17, value));
    const int precision = static_cast<int>(rng() % 25);
    expect_matches_system<double>(printed("%.*e", precision, value));
    expect_matches_system<double>(printed("%.*g", precision, value));
  }
}

TEST(FromCharsOracle, FloatBitPatterns) {
  std::mt19937_64 rng(20261217);
  for (int i = 0; i < bit_pattern_rounds; ++i) {
    const float value = random_finite<float, std::uint32_t>(rng);
    expect_matches_system<float>(printed("%.*g", 9, value));
    const int precision = static_cast<int>(rng() % 15);
    expect_matches_system<float>(printed("%.*e", precision, value));
    expect_matches_system<float>(printed("%.*f", precision, value));
  }
}

// Text of a random digit string of 1 to 800 digits with a point somewhere and an exponent that
// puts the value near `decimal_exponent`.
std::string random_decimal(std::mt19937_64& rng, int decimal_exponent) {
  const int length = 1 + static_cast<int>(rng() % (rng() % 4 == 0 ? 800 : 40));
  std::string digits;
  for (int i = 0; i < length; ++i) digits += static_cast<char>('0' + rng() % 10);
  const int point = static_cast<int>(rng() % (length + 1));
  std::string text = digits.substr(0, point) + "." + digits.substr(point);
  if (text == ".") text = "0";
  const int exponent = decimal_exponent - point;
  return (rng() % 2 ? "-" : "") + text + "e" + std::to_string(exponent);
}

template <class T>
void random_decimals(std::uint64_t seed, int min_exponent, int max_exponent, int rounds) {
  std::mt19937_64 rng(seed);
  for (int i = 0; i < rounds; ++i) {
    const int range = max_exponent - min_exponent;
    int target;
    switch (rng() % 3) {
      case 0:
        target = min_exponent - 25 + static_cast<int>(rng() % 45);
        break;  // underflow edge
      case 1:
        target = max_exponent - 20 + static_cast<int>(rng() % 25);
        break;  // overflow edge
      default:
        target = min_exponent + static_cast<int>(rng() % range);
        break;
    }
    expect_matches_system<T>(random_decimal(rng, target));
  }
}

TEST(FromCharsOracle, DoubleRandomDecimals) {
  random_decimals<double>(1, -324, 308, quarn_test::scaled(60000));
}
TEST(FromCharsOracle, FloatRandomDecimals) {
  random_decimals<float>(2, -45, 38, quarn_test::scaled(60000));
}
// The platform's own long double format is what this sweep checks: always full size.
TEST(FromCharsOracle, LongDoubleRandomDecimals) {
  random_decimals<long double>(3, std::numeric_limits<long double>::min_exponent10 - 35,
                               std::numeric_limits<long double>::max_exponent10, 60000);
}

// Exact halfway points between neighbouring values (printed exactly through long double,
// which holds them on every platform of ours), and texts just below and above them.
template <class T, class Bits>
void halfway_points(std::uint64_t seed) {
  static_assert(std::numeric_limits<long double>::digits > std::numeric_limits<T>::digits + 1, "");
  std::mt19937_64 rng(seed);
  for (int i = 0, rounds = quarn_test::scaled(25000); i < rounds; ++i) {
    T value = random_finite<T, Bits>(rng);
    if (value < 0) value = -value;
    if (i % 4 == 0)
      value = static_cast<T>(std::ldexp(value, -static_cast<int>(rng() % 60)));  // more subnormals
    const T next = std::nextafter(value, std::numeric_limits<T>::infinity());
    if (std::isinf(next)) continue;
    const long double halfway =
        (static_cast<long double>(value) + static_cast<long double>(next)) / 2;
    char buffer[1200];
    std::snprintf(buffer, sizeof buffer, "%.*Le", 800, halfway);
    std::string exact = buffer;
    const std::size_t e = exact.find('e');
    std::string mantissa = exact.substr(0, e);
    const std::string exponent = exact.substr(e);
    while (mantissa.back() == '0') mantissa.pop_back();
    expect_matches_system<T>(mantissa + exponent);
    expect_matches_system<T>(mantissa + std::string(rng() % 900, '0') + "1" + exponent);
    std::string below = mantissa;
    below.back() = static_cast<char>(below.back() - 1);
    expect_matches_system<T>(below + std::string(rng() % 50, '9') + exponent);
    const std::size_t cut = 2 + rng() % (mantissa.size() - 1);
    expect_matches_system<T>(mantissa.substr(0, cut) + exponent);
  }
}

TEST(FromCharsOracle, DoubleHalfwayPoints) { halfway_points<double, std::uint64_t>(4); }
TEST(FromCharsOracle, FloatHalfwayPoints) { halfway_points<float, std::uint32_t>(5); }

TEST(FromCharsOracle, LongDoubleBitPatterns) {
  std::mt19937_64 rng(6);
  for (int i = 0; i < 20000; ++i) {
    const double value = random_finite<double, std::uint64_t>(rng);
    const long double wide = static_cast<long double>(value) *
                             (1.0L + std::ldexp(static_cast<long double>(rng() % 1000), -60));
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, "%.*Lg", 1 + static_cast<int>(rng() % 40), wide);
    expect_matches_system<long double>(buffer);
  }
}

}  // namespace
