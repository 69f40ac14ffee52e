// QUARN_BITMASK: the operators of flag enumerations, checked against plain unsigned arithmetic
// on the same bit patterns.
#include <quarn/detail/bitmask.hpp>

#include <gtest/gtest.h>

#include <cstdint>
#include <type_traits>

namespace flags_test {

// Checks the flag operators twice: at compile time through static_assert, and at run time against
// the same operations on unsigned integers. One enumeration is unscoped over unsigned and uses its
// top bit; the other is scoped over eight bits, where integer promotion could leave extra bits.
// Both have a fixed underlying type, so every bit pattern of that type is a valid value to cast.
enum plain : unsigned { none = 0, read = 1, write = 2, exec = 4, high = 0x80000000u };
QUARN_BITMASK(plain)

enum class narrow : std::uint8_t { low = 0x01, top = 0x80 };
QUARN_BITMASK(narrow)

}  // namespace flags_test

namespace {

using flags_test::narrow;
using flags_test::plain;

// Usable in constant expressions, and the results keep the enumeration's type.
constexpr plain read_write = flags_test::read | flags_test::write;
static_assert(read_write == 3u, "");
static_assert((read_write & flags_test::write) == flags_test::write, "");
static_assert((read_write ^ flags_test::read) == flags_test::write, "");
static_assert(~flags_test::none == 0xFFFFFFFFu, "");
static_assert(std::is_same<decltype(flags_test::read | flags_test::write), plain>::value, "");
static_assert(std::is_same<decltype(~narrow::low), narrow>::value, "");
// Promotion to int makes ~0x01 equal 0xFFFFFFFE, so the result has to be cut back to 0xFE.
static_assert(~narrow::low == static_cast<narrow>(0xFE), "~ stays within the underlying type");

// Runs the compound operators during constant evaluation: 1 becomes 5, then 4, then 0x80000004.
constexpr plain compound_in_constexpr() {
  plain p = flags_test::read;
  p |= flags_test::exec;
  p &= ~flags_test::read;
  p ^= flags_test::high;
  return p;
}
static_assert(compound_in_constexpr() == 0x80000004u, "");

TEST(Bitmask, OperatorsMatchUnsignedArithmetic) {
  struct row {
    const char* name;
    unsigned a, b;
  };
  constexpr row rows[] = {
      {"disjoint", 0x1, 0x2},
      {"overlapping", 0x3, 0x6},
      {"equal", 0x5, 0x5},
      {"with none", 0x0, 0x7},
      {"top bit", 0x80000000u, 0x1},
      {"all ones", 0xFFFFFFFFu, 0x0F0F},
  };
  for (const row& r : rows) {
    // Adds the row's name to any failure message inside the loop.
    SCOPED_TRACE(r.name);
    const plain a = static_cast<plain>(r.a), b = static_cast<plain>(r.b);
    EXPECT_EQ(static_cast<unsigned>(a | b), r.a | r.b);
    EXPECT_EQ(static_cast<unsigned>(a & b), r.a & r.b);
    EXPECT_EQ(static_cast<unsigned>(a ^ b), r.a ^ r.b);
    EXPECT_EQ(static_cast<unsigned>(~a), ~r.a);

    plain x = a;
    // Comparing addresses shows that the operator returns its left operand itself and not a copy.
    // x is reset to a before each following operator, so the results do not build on each other.
    EXPECT_EQ(&(x |= b), &x);
    EXPECT_EQ(static_cast<unsigned>(x), r.a | r.b);
    x = a;
    EXPECT_EQ(&(x &= b), &x);
    EXPECT_EQ(static_cast<unsigned>(x), r.a & r.b);
    x = a;
    EXPECT_EQ(&(x ^= b), &x);
    EXPECT_EQ(static_cast<unsigned>(x), r.a ^ r.b);
  }
}

// Traces 0x01 to 0x81, then 0x80, then 0 after masking with 0x7F. Complementing that zero must
// give 0xFF, with no bits above the eighth.
TEST(Bitmask, ScopedNarrowFlagsStayInTheirType) {
  narrow n = narrow::low;
  n |= narrow::top;
  EXPECT_EQ(static_cast<unsigned>(n), 0x81u);
  n ^= narrow::low;
  EXPECT_EQ(n, narrow::top);
  n &= ~narrow::top;
  EXPECT_EQ(static_cast<unsigned>(n), 0u);
  EXPECT_EQ(static_cast<unsigned>(~n), 0xFFu);
}

}  // namespace
