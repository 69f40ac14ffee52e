// Decimal digits of integers: two at a time through the "00".."99" table, or eight at a time
// in the lanes of one word.
#ifndef QUARN_CHARCONV_SRC_DIGIT_WRITER_HPP
#define QUARN_CHARCONV_SRC_DIGIT_WRITER_HPP

#include <cstdint>
#include <cstring>

namespace quarn {
namespace charconv {
namespace detail {

extern const char two_digits[200];

extern const std::uint64_t powers_of_ten_table[20];

inline int decimal_length(std::uint64_t value) noexcept {
  // floor(log10(2^bits)) + 1 is the length or one more than it.
  const int bits = 64 - __builtin_clzll(value | 1);
  const int guess = (bits * 1233) >> 12;
  return guess + 1 - ((value | 1) < powers_of_ten_table[guess] ? 1 : 0);
}

// Eight digits of value (< 10^8) ending just before `end`, in 32-bit arithmetic.
inline void write_eight_digits(char* end, std::uint32_t value) noexcept {
  const std::uint32_t high = value / 10000;
  const std::uint32_t low = value % 10000;
  std::memcpy(end - 2, two_digits + 2 * (low % 100), 2);
  std::memcpy(end - 4, two_digits + 2 * (low / 100), 2);
  std::memcpy(end - 6, two_digits + 2 * (high % 100), 2);
  std::memcpy(end - 8, two_digits + 2 * (high / 100), 2);
}

// Writes the last `length` digits of value (with leading zeros) ending just before `end`.
inline void write_digits_backward(char* end, std::uint64_t value, int length) noexcept {
  while (length >= 8) {
    end -= 8;
    write_eight_digits(end + 8, static_cast<std::uint32_t>(value % 100000000));
    value /= 100000000;
    length -= 8;
  }
  auto rest = static_cast<std::uint32_t>(value);
  while (length >= 2) {
    end -= 2;
    std::memcpy(end, two_digits + 2 * (rest % 100), 2);
    rest /= 100;
    length -= 2;
  }
  if (length == 1) *--end = static_cast<char>('0' + rest % 10);
}

namespace digit_pairs {

inline char* put_pair(char* out, std::uint64_t pair) noexcept {
  std::memcpy(out, two_digits + 2 * pair, 2);
  return out + 2;
}

// n × multiplier puts n / 10^j above bit `fraction_bits` and the digits below 10^j there as a
// binary fraction; each multiplication of the fraction by 100 then lifts the next two digits
// above it. `digits` counts the leading group (one or two digits) and the pairs after it.
template <int fraction_bits>
inline char* put(char* out, std::uint64_t y, int digits) noexcept {
  constexpr std::uint64_t mask = (std::uint64_t(1) << fraction_bits) - 1;
  if (digits % 2 != 0) {
    *out++ = static_cast<char>('0' + (y >> fraction_bits));
    --digits;
  } else {
    out = put_pair(out, y >> fraction_bits);
    digits -= 2;
  }
  for (; digits > 0; digits -= 2) {
    y = (y & mask) * 100;
    out = put_pair(out, y >> fraction_bits);
  }
  return out;
}

}  // namespace digit_pairs

// The digits of n, which has exactly `count` digits (1 to 9), left to right and two at a time,
// with multiplications in place of divisions. Each multiplier lies just above 2^F / 10^j and
// is close enough to it that every n of its digit counts comes out exactly (checked for all
// of them by the exhaustive tests).
inline char* write_digits_forward(char* out, std::uint32_t n, int count) noexcept {
  using digit_pairs::put;
  switch (count) {
    case 9:
      return put<57>(out, n * std::uint64_t(1441151882), 9);  // 2^57 / 10^8
    case 8:
    case 7:
      return put<48>(out, n * std::uint64_t(281474978), count);  // 2^48 / 10^6
    case 6:
    case 5:
      return put<32>(out, n * std::uint64_t(429497), count);  // 2^32 / 10^4
    case 4:
    case 3:
      return put<32>(out, n * std::uint64_t(42949673), count);  // 2^32 / 10^2
    case 2:
      return digit_pairs::put_pair(out, n);
    default:
      *out = static_cast<char>('0' + n);
      return out + 1;
  }
}

// The eight digits of n < 10^8 (leading zeros included) as ASCII bytes, first digit in the
// lowest byte, computed in parallel lanes of one 64-bit word: n splits into two four-digit
// halves in 32-bit lanes, those into two-digit values in 16-bit lanes, those into single
// digits in bytes. Each division is a multiplication by a rounded reciprocal that is exact over
// the lane's range (checked for every n by the exhaustive tests), and no lane's product reaches
// into its neighbour.
inline std::uint64_t eight_digit_bytes(std::uint32_t n) noexcept {
  const std::uint64_t high = (std::uint64_t(n) * 109951163) >> 40;  // n / 10^4
  const std::uint64_t fours =
      high | (std::uint64_t(n - static_cast<std::uint32_t>(high) * 10000) << 32);
  const std::uint64_t hundreds = ((fours * 10486) >> 20) & 0x0000007F0000007F;  // / 100
  const std::uint64_t pairs = hundreds | ((fours - hundreds * 100) << 16);
  const std::uint64_t tens = ((pairs * 103) >> 10) & 0x000F000F000F000F;  // / 10
  return (tens | ((pairs - tens * 10) << 8)) + 0x3030303030303030;
}

inline void store_eight_digits(char* out, std::uint32_t n) noexcept {
  std::uint64_t bytes = eight_digit_bytes(n);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
  bytes = __builtin_bswap64(bytes);
#endif
  std::memcpy(out, &bytes, sizeof bytes);
}

// The 17 digits of value < 10^17, leading zeros included, without a branch on its length: a
// leading digit and two independent eight-digit blocks.
inline void write_seventeen_digits(char* out, std::uint64_t value) noexcept {
  const std::uint64_t upper = value / 100000000;
  const auto low = static_cast<std::uint32_t>(value - upper * 100000000);
  const auto leading = static_cast<std::uint32_t>(upper / 100000000);
  const auto middle = static_cast<std::uint32_t>(upper - std::uint64_t(leading) * 100000000);
  out[0] = static_cast<char>('0' + leading);
  store_eight_digits(out + 1, middle);
  store_eight_digits(out + 9, low);
}

// The digits of value at out; returns one past them.
inline char* write_integer(char* out, std::uint64_t value) noexcept {
  const int length = decimal_length(value);
  write_digits_backward(out + length, value, length);
  return out + length;
}

}  // namespace detail
}  // namespace charconv
}  // namespace quarn

#endif
