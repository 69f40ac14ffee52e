// Decimal digits of integers, two at a time through the "00".."99" table.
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
