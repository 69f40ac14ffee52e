// long double parsing: the edge cases of its own paths (the 38-digit integer, the exact fast
// path, the range limits, the system-library fallback) against MPFR rounding to the platform's
// format (not strtold, which the fallback itself calls).
#include <gtest/gtest.h>

#include <cfenv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <quarn/charconv/from_chars.hpp>
#include <random>
#include <string>

#include "mpfr_oracle.hpp"

namespace {

using quarn::charconv::chars_format;
using limits = std::numeric_limits<long double>;

// Equality alone would accept -0 for 0 and reject a NaN compared with itself. Two NaNs count as
// identical whatever their sign or payload, so tests that care about those look at the bytes or
// the sign bit.
bool identical(long double a, long double b) {
  return (a == b && std::signbit(a) == std::signbit(b)) || (std::isnan(a) && std::isnan(b));
}

// Holds no expected value or error code, because both depend on the platform's long double; the
// test derives them from the MPFR result.
struct case_ {
  const char* text;
  chars_format fmt;
  int consumed;
};

constexpr auto general = chars_format::general;
constexpr auto fixed = chars_format::fixed;
constexpr std::errc ok{};
constexpr std::errc range = std::errc::result_out_of_range;
// Bytes that hold the value (the 80-bit format is padded to 16).
constexpr std::size_t value_bytes = limits::digits == 64 ? 10 : sizeof(long double);

// Each text, up to `consumed` characters, must give the exactly rounded value of those characters.
const case_ cases[] = {
    {"1.5", general, 3},
    {"0.1", general, 3},
    {"-0", general, 2},
    {"1e4933", general, 6},
    {"-1e4933", general, 7},
    {"1e-5000", general, 7},
    {"1.18973149535723176502e4932", general, 27},
    {"999999999999999999999999999999999999999", general, 39},        // 39 digits
    {"340282366920938463463374607431768211457", general, 39},        // 2^128 + 1
    {"123456789012345678901234567890123456789e-4991", general, 45},  // subnormal in binary128
    {"1e-4966", general, 7},
    {"6e-4966", general, 7},
    {"3e-4966", general, 7},
    {"1234567890123456789012345678901234567890.5e10", fixed, 42},  // fallback, no exponent
    {"10384593717069655257060992658440193e-55", general, 39},      // 2^113 + 1, fast path range
    {"10384593717069655257060992658440191e-52", general, 39},
    {"1e48", general, 4},
    {"1e-48", general, 5},
    {"123e-53", general, 7},
    {"5e-55", general, 5},
    {"0.000000000000000000000000000000000000000000000000000000000000000000000001", general, 74},
};

TEST(FromCharsLongDouble, AgreesWithExactRounding) {
  for (const case_& c : cases) {
    SCOPED_TRACE(c.text);
    // The oracle sees just the characters that should be consumed. For the fixed row these are the
    // first 42, without the "e10" that this format must leave unread.
    const std::string matched(c.text, static_cast<std::size_t>(c.consumed));
    const long double expected = quarn_test::mpfr_parse(matched.c_str());
    long double value = 7;
    const char* last = c.text + std::strlen(c.text);
    const auto r = quarn::charconv::from_chars_erange(c.text, last, value, c.fmt);
    EXPECT_EQ(r.ptr, c.text + c.consumed);
    // Whether 1e4933 overflows depends on the format, so the expected error follows from the
    // rounded value: infinity, or a zero that came from a non-zero number. "-0" has no digit from
    // 1 to 9 and therefore must succeed. The search covers the exponent as well, so a row for zero
    // must not have a non-zero digit there.
    const bool out_of_range = std::isinf(expected) || expected == 0;
    EXPECT_EQ(r.ec,
              out_of_range && matched.find_first_of("123456789") != std::string::npos ? range : ok);
    EXPECT_TRUE(identical(value, expected)) << static_cast<double>(value);
  }
}

// Longer than the fallback's stack buffer: the digits go through a heap buffer, and those
// beyond what any halfway point needs collapse into one sticky digit.
TEST(FromCharsLongDouble, VeryLongDigitStringsAgreeWithExactRounding) {
  // In turn: 1e-3001 behind a long run of zeros, a number just below 1e-100, a single 1 that is
  // 20001 places behind the point, and about minus one third from 40000 digits. The error code is
  // not compared, as some of these underflow in a narrower format.
  const std::string texts[] = {
      "0." + std::string(3000, '0') + "1", std::string(2000, '9') + "e-2100",
      "1." + std::string(20000, '0') + "1e-4950", "-" + std::string(40000, '3') + "e-40000"};
  for (const std::string& text : texts) {
    // Names the input by its first 20 characters and its length, since the full text would flood
    // the output.
    SCOPED_TRACE(text.substr(0, 20) + "... (" + std::to_string(text.size()) + " characters)");
    const long double expected = quarn_test::mpfr_parse(text.c_str());
    long double value = 7;
    const auto r =
        quarn::charconv::from_chars_erange(text.data(), text.data() + text.size(), value, general);
    EXPECT_EQ(r.ptr, text.data() + text.size());
    EXPECT_TRUE(identical(value, expected)) << static_cast<double>(value);
  }
}

TEST(FromCharsLongDouble, SignalingNanOnlyFromItsPayload) {
  long double value = 0;
  const char text[] = "nan(snan)";
  // The range stops before the terminating zero, and the result is compared bytewise because no
  // NaN equals another.
  ASSERT_EQ(quarn::charconv::from_chars(text, text + 9, value).ptr, text + 9);
  const long double signaling = limits::signaling_NaN();
  EXPECT_EQ(std::memcmp(&value, &signaling, value_bytes), 0);
  // Cutting the range after five characters leaves the parenthesis open, so three characters are
  // consumed and the NaN is quiet.
  ASSERT_EQ(quarn::charconv::from_chars(text, text + 5, value).ptr,
            text + 3);  // "nan(s": no payload
  const long double quiet = limits::quiet_NaN();
  EXPECT_EQ(std::memcmp(&value, &quiet, value_bytes), 0);
  // In binary128 the sign, exponent and top fraction bits are in the high word, which is words[1]
  // on a little-endian machine. The quiet NaN has the top fraction bit set, the signaling one only
  // the bit below it. The condition also guards the copies, which read 16 bytes from the value.
  if (limits::digits == 113) {
    std::uint64_t words[2];
    ASSERT_EQ(quarn::charconv::from_chars(text, text + 9, value).ec, std::errc());
    std::memcpy(words, &value, sizeof words);
    EXPECT_EQ(words[1], 0x7FFF400000000000u);
    EXPECT_EQ(words[0], 0u);
    ASSERT_EQ(quarn::charconv::from_chars(text, text + 3, value).ec, std::errc());
    std::memcpy(words, &value, sizeof words);
    EXPECT_EQ(words[1], 0x7FFF800000000000u);
  }
  const char negative[] = "-nan";
  ASSERT_EQ(quarn::charconv::from_chars(negative, negative + 4, value).ec, std::errc());
  // The sign of a NaN does not show in comparisons, so it is read with signbit.
  EXPECT_TRUE(std::isnan(value) && std::signbit(value));
}

TEST(FromCharsLongDouble, HexRoundsToTheFormat) {
  long double value = 0;
  const char one[] = "1p0";
  ASSERT_EQ(quarn::charconv::from_chars(one, one + 3, value, chars_format::hex).ec, std::errc());
  EXPECT_EQ(value, 1.0L);
  // One bit beyond the significand, exactly half: ties to even keep 1.
  std::string half = "1." + std::string(static_cast<std::size_t>((limits::digits - 1) / 4), '0');
  const int spare = 4 * static_cast<int>((limits::digits - 1) / 4) - (limits::digits - 1);
  half += spare >= 0 ? "08" : "8";
  half += "p0";
  ASSERT_EQ(
      quarn::charconv::from_chars(half.data(), half.data() + half.size(), value, chars_format::hex)
          .ec,
      std::errc());
  // MPFR supplies the expected value, so the check does not depend on which long double format the
  // platform has.
  EXPECT_EQ(value, quarn_test::mpfr_parse(half.c_str(), nullptr, 16));
  // max_exponent is one more than the exponent of the largest finite power of two, so this is the
  // first power that overflows: 1p16384 where max_exponent is 16384. The erange form is used
  // because it stores the infinity checked below.
  const std::string huge = "1p" + std::to_string(limits::max_exponent);
  EXPECT_EQ(quarn::charconv::from_chars_erange(huge.data(), huge.data() + huge.size(), value,
                                               chars_format::hex)
                .ec,
            std::errc::result_out_of_range);
  EXPECT_TRUE(std::isinf(value));
}

// Integers up to 2^digits with exponents around the exact powers of ten, where dividing by a
// rounded power would round twice.
TEST(FromCharsLongDouble, FastPathRangeAgreesWithExactRounding) {
  std::mt19937_64 rng(8);
  for (int i = 0; i < 20000; ++i) {
    // The first digit is 1 to 9 and up to 35 more follow, so the integer is never zero and has 1
    // to 36 digits.
    std::string digits = std::to_string(rng() % 9 + 1);
    const int length = static_cast<int>(rng() % 36);
    for (int j = 0; j < length; ++j) digits += static_cast<char>('0' + rng() % 10);
    // The remainder is made an int before 60 is taken off, as an unsigned difference would wrap;
    // exponents run from -60 to 60. The values stay between 1e-60 and 1e96, so a range error
    // cannot leave the output unset.
    const std::string text = digits + "e" + std::to_string(static_cast<int>(rng() % 121) - 60);
    long double value = 0;
    quarn::charconv::from_chars(text.data(), text.data() + text.size(), value);
    ASSERT_TRUE(identical(value, quarn_test::mpfr_parse(text.c_str()))) << text;
  }
}

TEST(FromCharsLongDouble, FallbackIgnoresTheLocaleDecimalPoint) {
  // Copied into a string because later setlocale calls may overwrite the text behind the returned
  // pointer.
  const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
  // With 40 digits before the point the integer is too long for the 38-digit path, so the text
  // reaches the fallback.
  const char text[] = "1234567890123456789012345678901234567890.25";
  // Computed before the locale changes, so the expected value cannot be affected by it.
  const long double expected = quarn_test::mpfr_parse(text);
  bool comma_locale = false;
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "ru_RU.UTF-8"}) {
    // A locale can load and still use a point, so the separator itself is checked. Each successful
    // call has already switched the locale, which is why the skip below restores it first.
    if (std::setlocale(LC_NUMERIC, name) != nullptr && std::localeconv()->decimal_point[0] != '.') {
      comma_locale = true;
      break;
    }
  }
  if (!comma_locale) {
    std::setlocale(LC_NUMERIC, saved.c_str());
    GTEST_SKIP() << "no locale with another decimal point is installed";
  }
  long double value = 0;
  const auto r = quarn::charconv::from_chars(text, text + sizeof text - 1, value);
  // Restored before the checks so that later tests run in the original locale. Nothing between the
  // switch and this line may return early.
  std::setlocale(LC_NUMERIC, saved.c_str());
  EXPECT_EQ(r.ptr, text + sizeof text - 1);
  EXPECT_EQ(value, expected);
}

TEST(FromChars, DirectedRoundingModesStillRoundToNearest) {
  const char* texts[] = {"0.1", "3.3", "1e-20", "123456.7", "0.3"};
  for (const int mode : {FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO}) {
    for (const char* text : texts) {
      SCOPED_TRACE(text);
      // The references are taken while rounding is still to nearest, because the C library's
      // parsers may follow the current mode. This is why the mode is set anew for each text.
      const double expected = std::strtod(text, nullptr);
      const float expected_float = std::strtof(text, nullptr);
      ASSERT_EQ(std::fesetround(mode), 0);
      double value = 0;
      float narrow = 0;
      quarn::charconv::from_chars(text, text + std::strlen(text), value);
      quarn::charconv::from_chars(text, text + std::strlen(text), narrow);
      // Back to nearest before the comparisons, so the next text's reference is computed in the
      // default mode.
      std::fesetround(FE_TONEAREST);
      EXPECT_EQ(value, expected);
      EXPECT_EQ(narrow, expected_float);
    }
  }
}

}  // namespace
