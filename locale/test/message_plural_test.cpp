// The compiler and evaluator of "plural=" expressions.
#include <gtest/gtest.h>

#include <limits>
#include <quarn/locale/gnu_gettext.hpp>
#include <string>

namespace lambda = quarn::locale::gnu_gettext::lambda;

namespace {

// The two ends of the signed range, where signed negation, addition or division by -1 would
// overflow.
constexpr long long lowest = std::numeric_limits<long long>::min();
constexpr long long highest = std::numeric_limits<long long>::max();

TEST(PluralExpression, EvaluatesWithCPrecedenceAndUnsignedArithmetic) {
  struct Case {
    const char* expression;
    long long n;
    long long expected;
  };
  // For 11 the first test fails on n%100 and 11%10 = 1 is below 2, so the result is 2. For 22,
  // 22%10 = 2 and 22%100 is at least 20, so it is 1.
  const char* const russian =
      "n%10==1 && n%100!=11 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2";
  // Division and remainder by zero are expected to give 0. For "n%100" with -101 the count is 2^64
  // - 101 = 18446744073709551515, whose remainder is 15. "n / -1" with the lowest count divides
  // 2^63 by 2^64 - 1, hence 0.
  const Case cases[] = {
      {russian, 1, 0}, {russian, 3, 1}, {russian, 11, 2}, {russian, 22, 1}, {russian, 25, 2},
      {"n==1 ? 0 : 1", 1, 0}, {"n==1 ? 0 : 1", 2, 1},
      {"n/0", 7, 0}, {"n%0", 7, 0}, {"n/0", lowest, 0},
      {"1 + 2 * 3", 0, 7}, {"(1 + 2) * 3", 0, 9}, {"10 - 3 - 2", 0, 5}, {"8 / 2 / 2", 0, 2},
      {"7 % 4 % 2", 0, 1}, {"n ? 1 : 0 ? 2 : 3", 0, 3}, {"n ? 1 : 0 ? 2 : 3", 5, 1},
      {"1 || 0 && 0", 0, 1}, {"2 < 3 == 1", 0, 1}, {"3 > 2 > 1", 0, 0}, {"!0 + 1", 0, 2},
      {"!n", 0, 1}, {"!n", -4, 0}, {"--n", 5, 5}, {"-n * 2", 3, -6}, {"n <= 2", 2, 1},
      {"n >= 3", 2, 0}, {"n != 2", 2, 0}, {"5 && 7", 0, 1}, {"0 || 0", 0, 0},
      {" \t\r\n n \n", 42, 42},
      // Unsigned 64-bit arithmetic, as GNU gettext's: a negative count is a huge one, a
      // difference below zero wraps, and nothing is undefined.
      {"n%100", -101, 15}, {"n / 3", -7, 6148914691236517203LL}, {"n < 5", -1, 0},
      {"(n-5)/3<1", 0, 0}, {"n - 3 > 10", 0, 1}, {"0 - 1 > 0", 0, 1},
      {"-n", lowest, lowest}, {"n / -1", lowest, 0}, {"n % -1", lowest, lowest},
      {"n * 2", highest, -2}, {"n + 1", highest, lowest}, {"n - 1", lowest, highest},
      {"0 - n", lowest, lowest},
      // Numbers saturate below 2^63.
      {"9223372036854775806", 0, highest - 1}, {"9223372036854775807", 0, highest},
      {"99999999999999999999999", 0, highest}, {"007", 0, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.expression) + " with n = " + std::to_string(c.n));
    const lambda::plural_ptr expr = lambda::compile(c.expression);
    // Stops the test here, because the next line dereferences the pointer.
    ASSERT_NE(expr, nullptr);
    EXPECT_EQ((*expr)(c.n), c.expected);
  }
}

// A valid start is not enough: "n 1" and "n;" begin with a whole expression and must still give
// null, as must assignment, bitwise operators and names other than n.
TEST(PluralExpression, RejectsWhatIsNotOneWholeExpression) {
  const char* const invalid[] = {"",      "n ==",  "(n",      "n 1",   "a",       "n = 1",
                                 "n & 1", "n | 1", ")",       "1 2",   "n ? 1",   "n ? 1 :",
                                 "()",    "n)",    "n ? : 1", "+n",    "n + * 2", "nplurals=2",
                                 "n;",    "n,1",   "N",       "n !== 1"};
  for (const char* text : invalid) {
    SCOPED_TRACE(text);
    EXPECT_EQ(lambda::compile(text), nullptr);
  }
  // A null text is refused like a malformed one.
  EXPECT_EQ(lambda::compile(nullptr), nullptr);
}

// Each text is well formed, so only its depth can be the reason for null. A parser that recursed
// once per level could exhaust the stack and end the whole test binary.
TEST(PluralExpression, DeepNestingIsRefusedNotRecursedInto) {
  const std::size_t levels = 100000;
  const std::string cases[] = {
      std::string(levels, '(') + "n" + std::string(levels, ')'),
      std::string(levels, '!') + "n",
      std::string(levels, '-') + "n",
      [&] {
        // No brackets here: a long chain of additions has to be refused too.
        std::string chain;
        for (std::size_t i = 0; i < levels; ++i) chain += "n+";
        return chain + "n";
      }(),
      [&] {
        // Each conditional sits in the else branch of the one before, so the nesting grows to the
        // right.
        std::string chain;
        for (std::size_t i = 0; i < levels; ++i) chain += "n?n:";
        return chain + "n";
      }(),
  };
  for (const std::string& text : cases) {
    // The texts have over 100000 characters; twelve are enough to tell them apart in a failure
    // message.
    SCOPED_TRACE(text.substr(0, 12));
    EXPECT_EQ(lambda::compile(text.c_str()), nullptr);
  }
  // Real rules nest a few levels; fifty is still fine.
  const lambda::plural_ptr moderate =
      lambda::compile((std::string(50, '(') + "n + 1" + std::string(50, ')')).c_str());
  // Guards the dereference below, which evaluates n + 1 for n = 1.
  ASSERT_NE(moderate, nullptr);
  EXPECT_EQ((*moderate)(1), 2);
}

}  // namespace
