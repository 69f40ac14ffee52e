// The edge cases of the parsing grammar and of its results, one table per type.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <quarn/charconv/from_chars.hpp>
#include <string>
#include <system_error>

namespace {

using quarn::charconv::chars_format;
using quarn::charconv::from_chars;
using quarn::charconv::from_chars_erange;

// Copies the object's bytes into a zeroed 64-bit word, so on a little-endian machine a float
// leaves the upper half zero and compares equal to the 32-bit pattern in its table. T may be at
// most eight bytes wide, or the copy would write past the word. Comparing bits tells -0 from 0 and
// one NaN from another, which == cannot.
template <class T>
std::uint64_t bits_of(T value) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof value);
  return bits;
}

// A value that no row of the table expects, so an output still holding it was not written to.
constexpr double sentinel = 42.25;

// One input and all that both parsing functions must report for it. The end of the input is found
// with strlen, so a text cannot contain a zero byte.
struct double_case {
  const char* text;
  chars_format fmt;
  std::errc ec;
  int consumed;        // characters consumed; 0 with invalid_argument
  std::uint64_t bits;  // bits stored by from_chars_erange (unused with invalid_argument)
};

constexpr auto general = chars_format::general;
constexpr auto fixed = chars_format::fixed;
constexpr auto scientific = chars_format::scientific;
constexpr auto hex = chars_format::hex;
constexpr std::errc ok{};
constexpr std::errc invalid = std::errc::invalid_argument;
constexpr std::errc range = std::errc::result_out_of_range;

// Bit patterns rather than values, so rows can combine them: inf | sign is minus infinity, and one
// + 1 is the next double above 1, because adjacent patterns are adjacent values.
constexpr std::uint64_t one = 0x3FF0000000000000;
constexpr std::uint64_t inf = 0x7FF0000000000000;
constexpr std::uint64_t quiet_nan = 0x7FF8000000000000;
// The top fraction bit, which marks a quiet NaN, is clear here; the bit below it is set because an
// all-zero fraction would mean infinity.
constexpr std::uint64_t signaling_nan = 0x7FF4000000000000;
constexpr std::uint64_t sign = 0x8000000000000000;

// An incomplete suffix is left unread, not rejected: "1e+" gives 1 and consumes one character, and
// "0x1p4" in hex gives the 0 before the x. Many rows sit on either side of a rounding limit.
// 2.4703282292062328e-324 is just above half the smallest subnormal and rounds up to it, while the
// same text ending in 7 falls to zero and is out of range. In hex, 13 fraction digits fill the 52
// bits, so a 14th digit of 8 is a tie: 1.00000000000008 goes down to one, 1.00000000000018 up to
// one + 2.
constexpr double_case double_cases[] = {
    {"1.5", general, ok, 3, 0x3FF8000000000000},
    {"1e", general, ok, 1, one},
    {"1e+", general, ok, 1, one},
    {"1e-x", general, ok, 1, one},
    {"1e5", fixed, ok, 1, one},
    {"15", scientific, invalid, 0, 0},
    {"1.5e", scientific, invalid, 0, 0},
    {"15e1", scientific, ok, 4, 0x4062C00000000000},
    {".5", general, ok, 2, 0x3FE0000000000000},
    {"5.", general, ok, 2, 0x4014000000000000},
    {".", general, invalid, 0, 0},
    {"-", general, invalid, 0, 0},
    {"", general, invalid, 0, 0},
    {"+1", general, invalid, 0, 0},
    {" 1", general, invalid, 0, 0},
    {"e5", general, invalid, 0, 0},
    {"x", general, invalid, 0, 0},
    {"-.", general, invalid, 0, 0},
    {"1,5", general, ok, 1, one},
    {"inf", general, ok, 3, inf},
    {"INF", general, ok, 3, inf},
    {"Infinity", general, ok, 8, inf},
    {"infinit", general, ok, 3, inf},
    {"-inf", general, ok, 4, inf | sign},
    {"nan", general, ok, 3, quiet_nan},
    {"-nan", general, ok, 4, quiet_nan | sign},
    {"nan(abc_1)", general, ok, 10, quiet_nan},
    {"nan(a-b)", general, ok, 3, quiet_nan},
    {"nan(", general, ok, 3, quiet_nan},
    {"nan(abc", general, ok, 3, quiet_nan},
    {"nan(snan)", general, ok, 9, quiet_nan},
    {"nan(snan)", hex, ok, 9, signaling_nan},
    {"-nan(Sx)", hex, ok, 8, signaling_nan | sign},
    {"nan()", general, ok, 5, quiet_nan},
    {"1e400", general, range, 5, inf},
    {"-1e400", general, range, 6, inf | sign},
    {"1e-400", general, range, 6, 0},
    {"-1e-400", general, range, 7, sign},
    {"4.9e-324", general, ok, 8, 1},
    {"2.4703282292062328e-324", general, ok, 23, 1},
    {"2.4703282292062327e-324", general, range, 23, 0},
    {"0e999999999999", general, ok, 14, 0},
    {"-0", general, ok, 2, sign},
    {"0.0000", general, ok, 6, 0},
    {"9007199254740993", general, ok, 16, 0x4340000000000000},
    {"9007199254740995", general, ok, 16, 0x4340000000000002},
    {"1.7976931348623157e308", general, ok, 22, 0x7FEFFFFFFFFFFFFF},
    {"1.7976931348623158e308", general, ok, 22, 0x7FEFFFFFFFFFFFFF},
    {"1.7976931348623159e308", general, range, 22, inf},
    {"2.2250738585072011e-308", general, ok, 23, 0x000FFFFFFFFFFFFF},
    {"2.2250738585072012e-308", general, ok, 23, 0x0010000000000000},
    {"1e99999999999999999999", general, range, 22, inf},
    {"1e-99999999999999999999", general, range, 23, 0},
    {"1p4", hex, ok, 3, 0x4030000000000000},
    {"A.8", hex, ok, 3, 0x4025000000000000},
    {"1.8p1", hex, ok, 5, 0x4008000000000000},
    {"1p-1074", hex, ok, 7, 1},
    {"1p-1075", hex, range, 7, 0},
    {"3p-1076", hex, ok, 7, 1},
    {"1p1024", hex, range, 6, inf},
    {"0x1p4", hex, ok, 1, 0},
    {"1p", hex, ok, 1, one},
    {"1p+", hex, ok, 1, one},
    {"-0p+0", hex, ok, 5, sign},
    {"1.00000000000008p0", hex, ok, 18, one},
    {"1.000000000000081p0", hex, ok, 19, one + 1},
    {"1.00000000000018p0", hex, ok, 18, one + 2},
    {"1.0000000000000800000000000000000000000001p0", hex, ok, 44, one + 1},
    {"g", hex, invalid, 0, 0},
    {"inf", hex, ok, 3, inf},
};

TEST(FromCharsDouble, EdgeCases) {
  for (const double_case& c : double_cases) {
    // The format belongs in the trace because some texts, such as "nan(snan)", appear under two
    // formats with different results.
    SCOPED_TRACE(std::string("\"") + c.text + "\" fmt " + std::to_string(static_cast<int>(c.fmt)));
    const char* first = c.text;
    const char* last = c.text + std::strlen(c.text);

    // Each function gets its own output, preset to the sentinel, because they differ on a range
    // error: this one stores the infinity or zero, from_chars stores nothing.
    double erange_value = sentinel;
    const auto erange = from_chars_erange(first, last, erange_value, c.fmt);
    double value = sentinel;
    const auto r = from_chars(first, last, value, c.fmt);

    // Other formats are left out since they can read the same text differently: "1e5" stops after
    // the 1 in fixed. Both outputs start as the sentinel, so the comparison of bits also holds for
    // rows that end in an error.
    if (c.fmt == general) {
      // The inline form without a format hands over what it does not decide itself: either
      // way the result is the exported function's.
      double inline_value = sentinel;
      EXPECT_EQ(from_chars(first, last, inline_value), r);
      EXPECT_EQ(bits_of(inline_value), bits_of(value));
    }
    EXPECT_EQ(r.ec, c.ec);
    EXPECT_EQ(erange.ec, c.ec);
    // The pointer is checked for errors too: a range error still points behind the whole number,
    // an invalid text back at its start.
    EXPECT_EQ(r.ptr, first + c.consumed);
    EXPECT_EQ(erange.ptr, first + c.consumed);
    if (c.ec == ok) {
      EXPECT_EQ(bits_of(value), c.bits);
      EXPECT_EQ(bits_of(erange_value), c.bits);
    } else {
      EXPECT_EQ(bits_of(value), bits_of(sentinel)) << "from_chars changed the value on error";
      // An invalid text has no value to report, so there even the erange form must leave its
      // output alone.
      if (c.ec == range) {
        EXPECT_EQ(bits_of(erange_value), c.bits);
      } else {
        EXPECT_EQ(bits_of(erange_value), bits_of(sentinel));
      }
    }
  }
}

TEST(FromCharsDouble, MidpointDecidedByAllDigits) {
  // Halfway between 1 and the next double: 1 + 2^-53, exactly, in 54 decimal digits.
  const std::string halfway = "1.00000000000000011102230246251565404236316680908203125";
  // Zeros bring the text to 1000 characters without changing its value, so it remains an exact
  // tie.
  const std::string tail(1000 - halfway.size(), '0');
  double value = 0;
  std::string text = halfway + tail;
  ASSERT_EQ(from_chars(text.data(), text.data() + text.size(), value).ec, std::errc());
  EXPECT_EQ(bits_of(value), one) << "ties go to the even neighbour";
  // The deciding 1 stands behind 400 added zeros and is followed by 200 more, so a parser that
  // drops digits must still remember that a non-zero one was among them.
  text = halfway + std::string(400, '0') + "1" + std::string(200, '0');
  ASSERT_EQ(from_chars(text.data(), text.data() + text.size(), value).ec, std::errc());
  EXPECT_EQ(bits_of(value), one + 1) << "a non-zero digit far behind decides upward";
  // This tie lies between one + 1 and one + 2. The even neighbour is now the upper one, so cutting
  // off the excess would fail here although it passes the first case.
  text = "1.00000000000000033306690738754696212708950042724609375";  // 1 + 3 × 2^-53
  ASSERT_EQ(from_chars(text.data(), text.data() + text.size(), value).ec, std::errc());
  EXPECT_EQ(bits_of(value), one + 2);
}

TEST(FromCharsDouble, HugeInputsInOnePass) {
  std::string digits(10 * 1000 * 1000, '7');
  double value = 0;
  auto r = from_chars(digits.data(), digits.data() + digits.size(), value);
  EXPECT_EQ(r.ec, std::errc::result_out_of_range);
  EXPECT_EQ(r.ptr, digits.data() + digits.size());

  // Reuses the buffer as 0.777..., so nearly ten million digits now follow the point and the value
  // is in range.
  digits[0] = '0';
  digits[1] = '.';
  r = from_chars(digits.data(), digits.data() + digits.size(), value);
  EXPECT_EQ(r.ec, std::errc());
  EXPECT_EQ(value, 0.7777777777777778);

  // A million exponent digits overflow an integer type that merely accumulates them. The parser
  // has to limit the exponent yet keep reading, since the pointer must reach the end.
  std::string exponent = "1e-" + std::string(1000 * 1000, '9');
  r = from_chars(exponent.data(), exponent.data() + exponent.size(), value);
  EXPECT_EQ(r.ec, std::errc::result_out_of_range);
  EXPECT_EQ(r.ptr, exponent.data() + exponent.size());

  // The 1 stands at decimal place 5000001 and the exponent moves it back by 5000000, leaving 0.1.
  // Limiting the exponent before the leading zeros are counted in would give another result.
  std::string zeros = "0." + std::string(5 * 1000 * 1000, '0') + "1e5000000";
  r = from_chars(zeros.data(), zeros.data() + zeros.size(), value);
  EXPECT_EQ(r.ec, std::errc());
  EXPECT_EQ(value, 0.1);

  // The parenthesis is never closed, so after scanning the million letters the match falls back to
  // the bare "nan".
  std::string payload = "nan(" + std::string(1000 * 1000, 'a');
  r = from_chars(payload.data(), payload.data() + payload.size(), value);
  EXPECT_EQ(r.ec, std::errc());
  EXPECT_EQ(r.ptr, payload.data() + 3);
}

TEST(FromCharsDouble, StringViewForm) {
  const quarn::core::string_view text("2.5e1xyz");
  double value = 0;
  const auto r = from_chars(text, value, general);
  EXPECT_EQ(r.ec, std::errc());
  EXPECT_EQ(r.ptr, text.data() + 5);
  EXPECT_EQ(value, 25.0);
  float narrow = 0;
  // The shortened view ends before the exponent but shares the characters of the full one, so the
  // pointer can be compared with text.data().
  EXPECT_EQ(from_chars_erange(text.substr(0, 3), narrow, fixed).ptr, text.data() + 3);
  EXPECT_EQ(narrow, 2.5f);
}

// The float counterpart of double_case; its 32-bit pattern widens to 64 bits when compared with
// the result of bits_of.
struct float_case {
  const char* text;
  chars_format fmt;
  std::errc ec;
  int consumed;
  std::uint32_t bits;
};

// 16777217 is 2^24 + 1, halfway between two floats, and goes down to the even 2^24; 16777219 is
// the next tie and goes up to 2^24 + 4. In hex, six fraction digits hold 24 bits against the 23 of
// a float, so the last bit of 1.000001 is exactly a half.
constexpr float_case float_cases[] = {
    {"1.5", general, ok, 3, 0x3FC00000},
    {"16777217", general, ok, 8, 0x4B800000},
    {"16777219", general, ok, 8, 0x4B800002},
    {"3.4028235e38", general, ok, 12, 0x7F7FFFFF},
    {"3.4028235677973366e38", general, ok, 21, 0x7F7FFFFF},
    {"3.4028236e38", general, range, 12, 0x7F800000},
    {"3.5e38", general, range, 6, 0x7F800000},
    {"1e-46", general, range, 5, 0},
    {"1.4e-45", general, ok, 7, 1},
    {"nan", general, ok, 3, 0x7FC00000},
    {"-nan(snan)", general, ok, 10, 0xFFC00000},
    {"nan(snan)", hex, ok, 9, 0x7FA00000},
    {"1p-149", hex, ok, 6, 1},
    {"1.000001p0", hex, ok, 10, 0x3F800000},
    {"1.000003p0", hex, ok, 10, 0x3F800002},
    {"1p128", hex, range, 5, 0x7F800000},
};

// The rows end in success or a range error, and in both cases the erange form stores a value, so
// the bits are compared unconditionally. A row with invalid_argument would need the distinction
// made in the double test.
TEST(FromCharsFloat, EdgeCases) {
  for (const float_case& c : float_cases) {
    SCOPED_TRACE(c.text);
    float value = 1.25f;
    const auto r = from_chars_erange(c.text, c.text + std::strlen(c.text), value, c.fmt);
    EXPECT_EQ(r.ec, c.ec);
    EXPECT_EQ(r.ptr, c.text + c.consumed);
    EXPECT_EQ(bits_of(value), c.bits);
    if (c.fmt == general) {
      float inline_value = 1.25f;
      EXPECT_EQ(from_chars(c.text, c.text + std::strlen(c.text), inline_value), r);
      // On a range error the form without a format must leave the 1.25 it was given.
      EXPECT_EQ(bits_of(inline_value), c.ec == ok ? c.bits : bits_of(1.25f));
    }
  }
}

}  // namespace
