// The digit writers divide by multiplying with rounded reciprocals; each is compared with plain
// division: every value of the shorter lengths, and for the longer ones random values and
// every power-of-ten boundary. Built with QUARN_DIGITS_EXHAUSTIVE, every value of every length.
#include "digit_writer.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <quarn_test/scale.hpp>
#include <random>
#include <string>

namespace {

using quarn::charconv::detail::store_eight_digits;
using quarn::charconv::detail::write_digits_forward;
using quarn::charconv::detail::write_seventeen_digits;

#ifdef QUARN_DIGITS_EXHAUSTIVE
constexpr std::uint64_t every_value_below = 1000000000;
#else
constexpr std::uint64_t every_value_below = 1000000;
#endif

std::string reference(std::uint64_t value, int count) {
  std::string digits(static_cast<std::size_t>(count), '0');
  for (int i = count; i-- > 0; value /= 10) digits[static_cast<std::size_t>(i)] += value % 10;
  return digits;
}

// Every value in [first, last) when there are few enough, else the boundaries and random ones.
template <class Check>
void sweep(std::uint64_t first, std::uint64_t last, std::uint64_t seed, Check check) {
  if (last - first <= every_value_below) {
    for (std::uint64_t n = first; n < last; ++n) {
      check(n);
      if (testing::Test::HasFatalFailure()) return;
    }
    return;
  }
  for (std::uint64_t edge = 1; edge < last; edge *= 10) {
    for (const std::uint64_t n : {edge - 1, edge, edge + 1}) {
      if (n >= first && n < last) check(n);
    }
  }
  check(last - 1);
  std::mt19937_64 rng(seed);
  for (int i = 0, rounds = quarn_test::scaled(300000); i < rounds; ++i) {
    check(first + rng() % (last - first));
    if (testing::Test::HasFatalFailure()) return;
  }
}

TEST(DigitWriter, ForwardDigitsOfEveryLength) {
  std::uint64_t power = 1;
  for (int count = 1; count <= 9; ++count) {
    SCOPED_TRACE(count);
    sweep(count == 1 ? 0 : power, power * 10, static_cast<std::uint64_t>(count),
          [count](std::uint64_t n) {
            char out[16];
            char* end = write_digits_forward(out, static_cast<std::uint32_t>(n), count);
            ASSERT_EQ(std::string(out, end), reference(n, count));
          });
    power *= 10;
  }
}

TEST(DigitWriter, EightDigitBlocksWithLeadingZeros) {
  sweep(0, 100000000, 10, [](std::uint64_t n) {
    char out[8];
    store_eight_digits(out, static_cast<std::uint32_t>(n));
    ASSERT_EQ(std::string(out, 8), reference(n, 8));
  });
}

TEST(DigitWriter, SeventeenDigitsWithLeadingZeros) {
  sweep(0, 100000000000000000, 11, [](std::uint64_t n) {
    char out[17];
    write_seventeen_digits(out, n);
    ASSERT_EQ(std::string(out, 17), reference(n, 17));
  });
}

}  // namespace
