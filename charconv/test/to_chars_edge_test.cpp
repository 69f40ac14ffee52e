// The edge cases of the formatting forms: layouts, thresholds of general, hexadecimal
// rounding, special spellings and the room each form asks for.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <quarn/charconv/to_chars.hpp>
#include <string>
#include <vector>

namespace {

using quarn::charconv::chars_format;
using quarn::charconv::to_chars;

constexpr auto general = chars_format::general;
constexpr auto fixed = chars_format::fixed;
constexpr auto scientific = chars_format::scientific;
constexpr auto hex = chars_format::hex;
// It cannot be -1, because a negative precision is itself a case: 123456789.0 with general and -1
// gives "1.23457e+08", the same as precision 6.
constexpr int shortest = -100;  // marks the forms without a precision

// Passes a range of exactly room characters. A failure comes back as the error number in angle
// brackets, which matches no expected text, so the comparison in the caller reports it.
template <class T>
std::string format(T value, chars_format fmt, int precision, std::size_t room = 5000) {
  std::vector<char> buffer(room);
  char* first = buffer.data();
  const auto r = precision == shortest ? to_chars(first, first + room, value, fmt)
                                       : to_chars(first, first + room, value, fmt, precision);
  if (r.ec != std::errc()) return "<" + std::to_string(static_cast<int>(r.ec)) + ">";
  EXPECT_LE(r.ptr, first + room);
  return std::string(first, r.ptr);
}

// Sets the sign, quiet bit and payload of a NaN directly, which no floating literal can do.
double double_from_bits(std::uint64_t bits) {
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

struct double_case {
  double value;
  chars_format fmt;
  int precision;
  const char* text;
};

// This is 2^-1074. Its hexadecimal text keeps the exponent -1022 and a leading 0, and the 1 in the
// thirteenth digit stands for 2^-52.
const double smallest_subnormal = std::numeric_limits<double>::denorm_min();

// General without a precision does not simply take the shorter layout: 1e16 is written out in 17
// characters, and 1.5e-5 gives "0.000015" although "1.5e-05" is shorter. With a precision it
// follows printf's %g: scientific when the decimal exponent is below -4 or not below the
// precision, with 0 counted as 1. So 1234.5 with precision 2 has exponent 3 and becomes "1.2e+03",
// while 0.0001 with precision 1 stays fixed.
const double_case double_cases[] = {
    {1.5, scientific, shortest, "1.5e+00"},
    {1.5, fixed, shortest, "1.5"},
    {1.5, general, shortest, "1.5"},
    {100, scientific, shortest, "1e+02"},
    {100, fixed, shortest, "100"},
    {100, general, shortest, "100"},
    {1e16, general, shortest, "10000000000000000"},
    {18446744073709551616.0, general, shortest, "1.8446744073709552e+19"},
    {9223372036854775808.0, general, shortest, "9223372036854775808"},
    {1e-5, general, shortest, "1e-05"},
    {1.5e-5, general, shortest, "0.000015"},
    {0.0001, general, shortest, "0.0001"},
    {1e-6, general, shortest, "1e-06"},
    {1e100, general, shortest, "1e+100"},
    {1.25e-300, scientific, shortest, "1.25e-300"},
    {123456.789, fixed, shortest, "123456.789"},
    {0.001234, fixed, shortest, "0.001234"},
    {1e21, fixed, shortest, "1000000000000000000000"},
    {-0.0, fixed, shortest, "-0"},
    {-0.0, scientific, shortest, "-0e+00"},
    {-0.0, hex, shortest, "-0p+0"},
    {-0.0, general, shortest, "-0"},
    {0.0, general, shortest, "0"},
    {1.0, hex, shortest, "1p+0"},
    {0.5, hex, shortest, "1p-1"},
    {0.1, hex, shortest, "1.999999999999ap-4"},
    {smallest_subnormal, hex, shortest, "0.0000000000001p-1022"},
    {-3.0, hex, shortest, "-1.8p+1"},
    {1.0, hex, 3, "1.000p+0"},
    {1.99999, hex, 0, "2p+0"},
    {1.5, hex, 0, "2p+0"},
    {1.03125, hex, 1, "1.0p+0"},  // 1.08: tie, the even digit stays
    {1.09375, hex, 1, "1.2p+0"},  // 1.18: tie, up to the even digit
    {0.0, hex, 5, "0p+0"},
    {smallest_subnormal, hex, 2, "0.00p-1022"},
    {0.1, fixed, 20, "0.10000000000000000555"},
    {1.5, scientific, 0, "2e+00"},
    {2.5, scientific, 0, "2e+00"},
    {1234.5, general, 2, "1.2e+03"},
    {0.5, fixed, 0, "0"},
    {1.5, fixed, 0, "2"},
    {2.5, fixed, 0, "2"},
    {0.0, scientific, 3, "0.000e+00"},
    {0.0, scientific, 0, "0e+00"},
    {0.0, fixed, 2, "0.00"},
    {0.0, fixed, 0, "0"},
    {0.0, general, 4, "0"},
    {-0.0, fixed, 1, "-0.0"},
    {9.9999, fixed, 2, "10.00"},
    {9.5, scientific, 0, "1e+01"},
    {0.000123456, general, 3, "0.000123"},
    {123456789.0, general, -1, "1.23457e+08"},
    {100000.0, general, 0, "1e+05"},
    {0.0001, general, 1, "0.0001"},
    {0.00001, general, 1, "1e-05"},
    {1e300, fixed, 0,
     "100000000000000005250476025520442024870446858110815915491585411551180245798890819578637137508"
     "044786404370444383288387817694252323536043057564479218478670698284838720092657580373783023379"
     "478809005936895323497079994508111903896764088007465274278014249457925878882005684283811566947"
     "2196386865459400540160"},
    {smallest_subnormal, fixed, 5, "0.00000"},
    {smallest_subnormal, scientific, 1, "4.9e-324"},
    {double_from_bits(0x7FF8000000000000), general, shortest, "nan"},
    {double_from_bits(0xFFF8000000000000), general, shortest, "-nan(ind)"},
    {double_from_bits(0x7FF4000000000000), general, shortest, "nan(snan)"},
    {double_from_bits(0x7FF8000000000001), general, shortest, "nan(snan)"},
    {double_from_bits(0xFFF4000000000000), fixed, 3, "-nan(snan)"},
    {std::numeric_limits<double>::infinity(), scientific, 2, "inf"},
    {-std::numeric_limits<double>::infinity(), hex, shortest, "-inf"},
};

// Decimal ties go to the even digit, so 0.5 and 2.5 in fixed with no decimals give "0" and "2". In
// hexadecimal a carry stays in the leading digit instead of raising the exponent: 1.5 with
// precision 0 is "2p+0", not "1p+1".
TEST(ToCharsDouble, EdgeCases) {
  for (const double_case& c : double_cases) {
    // Format and precision are part of the trace because several rows expect the same text, such
    // as "100" or "2e+00".
    SCOPED_TRACE(std::string(c.text) + " fmt " + std::to_string(static_cast<int>(c.fmt)) +
                 " precision " + std::to_string(c.precision));
    EXPECT_EQ(format(c.value, c.fmt, c.precision), c.text);
  }
}

struct float_case {
  float value;
  chars_format fmt;
  int precision;
  const char* text;
};

// Shortest digits are those that identify the value among floats: 0.1f is "0.1", although 12 fixed
// decimals show 0.100000001490. The 23 fraction bits fill six hexadecimal digits with one bit to
// spare, so the last digit is even and the smallest subnormal, 2^-149, ends in 2: 2^-126 × 2 ×
// 16^-6.
const float_case float_cases[] = {
    {1e7f, general, shortest, "10000000"},
    {3e9f, general, shortest, "3000000000"},
    {1e10f, general, shortest, "1e+10"},
    {0.1f, fixed, shortest, "0.1"},
    {0.1f, general, shortest, "0.1"},
    {0.1f, hex, shortest, "1.99999ap-4"},
    {std::numeric_limits<float>::denorm_min(), hex, shortest, "0.000002p-126"},
    {std::numeric_limits<float>::max(), general, shortest, "3.4028235e+38"},
    {std::numeric_limits<float>::min(), scientific, shortest, "1.1754944e-38"},
    {16777216.0f, general, shortest, "16777216"},
    {0.1f, fixed, 12, "0.100000001490"},
    {1.0f, hex, 8, "1.00000000p+0"},
    {1e-5f, general, shortest, "1e-05"},
};

TEST(ToCharsFloat, EdgeCases) {
  for (const float_case& c : float_cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(format(c.value, c.fmt, c.precision), c.text);
  }
}

TEST(ToChars, TinyRanges) {
  char buffer[64];
  // Even an empty range gets an answer rather than a write, and ptr is then last, here equal to
  // buffer.
  EXPECT_EQ(to_chars(buffer, buffer, 0.0, general).ec, std::errc::value_too_large);
  EXPECT_EQ(to_chars(buffer, buffer, 0.0, general).ptr, buffer);
  EXPECT_EQ(to_chars(buffer, buffer, 1.0, fixed, 2).ec, std::errc::value_too_large);
  auto r = to_chars(buffer, buffer + 1, 0.0, general);
  EXPECT_EQ(r.ec, std::errc());
  EXPECT_EQ(r.ptr, buffer + 1);
  EXPECT_EQ(buffer[0], '0');
  // Zero needs only the room of its text, so the sign alone makes this range too small.
  EXPECT_EQ(to_chars(buffer, buffer + 1, -0.0, general).ec, std::errc::value_too_large);
  // Unlike zero, 1.0 is refused although "1" would fit: this form asks for more room than the
  // final text may take. Callers cannot size a buffer from the result they expect.
  EXPECT_EQ(to_chars(buffer, buffer + 1, 1.0, general).ec, std::errc::value_too_large);
  EXPECT_EQ(to_chars(buffer, buffer + 1, 1.0f, general).ec, std::errc::value_too_large);
  // "-nan(snan)" has 10 characters, and special values are accepted at exactly their length.
  r = to_chars(buffer, buffer + 10, double_from_bits(0xFFF4000000000000), general);
  EXPECT_EQ(r.ec, std::errc());
  EXPECT_EQ(r.ptr, buffer + 10);
  EXPECT_EQ(to_chars(buffer, buffer + 9, double_from_bits(0xFFF4000000000000), general).ec,
            std::errc::value_too_large);
  // The long double form asks for 33 characters even when it writes one.
  EXPECT_EQ(to_chars(buffer, buffer + 32, 1.0L, general).ec, std::errc::value_too_large);
  r = to_chars(buffer, buffer + 33, 1.0L, general);
  EXPECT_EQ(r.ec, std::errc());
  EXPECT_EQ(std::string(buffer, r.ptr), "1");
}

// Writing stops at last: every prefix length of the room either fails or holds the whole text,
// and nothing beyond the range is touched.
TEST(ToChars, NeverWritesPastTheRange) {
  const double values[] = {1e308, -1.2345678901234567e-300, 0.1, 123.0, 5e-324};
  for (const double value : values) {
    for (const chars_format fmt : {scientific, fixed, general, hex}) {
      for (const int precision : {shortest, 0, 3, 17, 400}) {
        // The reference text is made with ample room, so the smaller ranges below are compared
        // with a complete result.
        const std::string full = format(value, fmt, precision);
        // Going one past the full length covers the exact fit and one spare character.
        for (std::size_t room = 0; room <= full.size() + 1; ++room) {
          // Eight guard characters follow the range. '#' occurs in no number text, so an
          // overwritten guard is noticed.
          std::vector<char> buffer(room + 8, '#');
          char* first = buffer.data();
          const auto r = precision == shortest
                             ? to_chars(first, first + room, value, fmt)
                             : to_chars(first, first + room, value, fmt, precision);
          // Checked before the result code, so that a refused call is held to the same rule as a
          // successful one.
          for (std::size_t i = room; i < buffer.size(); ++i) ASSERT_EQ(buffer[i], '#') << full;
          if (r.ec == std::errc()) {
            ASSERT_EQ(std::string(first, r.ptr), full);
          } else {
            ASSERT_EQ(r.ptr, first + room);
            ASSERT_LT(room, full.size() + 40) << "refused although it had room for " << full;
          }
        }
      }
    }
  }
}

TEST(ToChars, FixedRoomIsCountedExactly) {
  // 1e308 has 309 integer digits: the length is checked before anything is written.
  std::vector<char> buffer(309, '#');
  // One character short must fail and the exact length must succeed, with no reserve asked for as
  // general does for 1.0.
  EXPECT_EQ(to_chars(buffer.data(), buffer.data() + 308, 1e308, fixed).ec,
            std::errc::value_too_large);
  const auto r = to_chars(buffer.data(), buffer.data() + 309, 1e308, fixed);
  EXPECT_EQ(r.ec, std::errc());
  EXPECT_EQ(r.ptr, buffer.data() + 309);
}

TEST(ToChars, HugePrecisionDoesNotOverflow) {
  char buffer[128];
  // Adding even 1 to this precision overflows int, so a form that adds room for the sign, point or
  // digits must do so in a wider type or check first.
  const int huge = std::numeric_limits<int>::max();
  for (const chars_format fmt : {scientific, fixed, general, hex}) {
    SCOPED_TRACE(static_cast<int>(fmt));
    // General drops trailing zeros, so the text ends with the exact value, 55 decimals for 0.1,
    // and fits. The other forms would have to pad with zeros up to the full precision and must
    // refuse.
    EXPECT_EQ(to_chars(buffer, buffer + sizeof buffer, 0.1, fmt, huge).ec,
              fmt == general ? std::errc() : std::errc::value_too_large);
    EXPECT_EQ(to_chars(buffer, buffer + sizeof buffer, 0.1L, fmt, huge).ec,
              fmt == general ? std::errc() : std::errc::value_too_large);
  }
  EXPECT_EQ(format(0.1, general, huge),
            "0.1000000000000000055511151231257827021181583404541015625");
  // Two characters for "0." and then 3000 decimals, nearly all of them padding.
  EXPECT_EQ(format(0.5, fixed, 3000).size(), 3002u);
}

struct long_double_case {
  long double value;
  chars_format fmt;
  int precision;
  const char* text;
};

// 1e4000L lies far beyond the range of double, so a detour through double would print "inf" here.
// The negated quiet NaN checks that the sign selects the "(ind)" spelling.
const long_double_case long_double_cases[] = {
    {1.0L, general, shortest, "1"},
    {0.1L, general, shortest, "0.1"},
    {1.5L, scientific, shortest, "1.5e+00"},
    {-2.5L, fixed, shortest, "-2.5"},
    {1e-5L, general, shortest, "1e-05"},
    {1e300L, general, shortest, "1e+300"},
    {1e4000L, scientific, shortest, "1e+4000"},
    {0.5L, fixed, 0, "0"},
    {1.5L, scientific, 0, "2e+00"},
    {1234.5L, general, 2, "1.2e+03"},
    {-0.0L, scientific, shortest, "-0e+00"},
    {std::numeric_limits<long double>::infinity(), general, shortest, "inf"},
    {-std::numeric_limits<long double>::quiet_NaN(), general, shortest, "-nan(ind)"},
    {std::numeric_limits<long double>::signaling_NaN(), general, shortest, "nan(snan)"},
};

TEST(ToCharsLongDouble, EdgeCases) {
  for (const long_double_case& c : long_double_cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(format(c.value, c.fmt, c.precision), c.text);
  }
}

TEST(ToCharsLongDouble, QuietNanWithPayloadIsNan) {
  long double value = std::numeric_limits<long double>::quiet_NaN();
  unsigned char bytes[sizeof value];
  std::memcpy(bytes, &value, sizeof value);
  // On a little-endian target this byte is the least significant, far from the quiet bit at the
  // top of the fraction, so the NaN stays quiet. The double table differs: there a quiet NaN with
  // its lowest bit set is expected as "nan(snan)".
  bytes[0] ^= 1;  // a payload bit in the lowest fraction byte
  std::memcpy(&value, bytes, sizeof value);
  EXPECT_EQ(format(value, general, shortest), "nan");
  // The sign decides the spelling here, with or without a payload.
  EXPECT_EQ(format(-value, general, shortest), "-nan(ind)");
}

}  // namespace
