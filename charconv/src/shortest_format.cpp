#include "shortest_format.hpp"

#include <cstring>

#include "digit_writer.hpp"

namespace quarn {
namespace charconv {
namespace detail {
namespace {

std::uint64_t magnitude(std::int64_t value) noexcept {
  return value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
}

// Decimal digits of |value|, with digits(0) = 0.
int digits_of(std::int64_t value) noexcept {
  return value == 0 ? 0 : decimal_length(magnitude(value));
}

}  // namespace

to_chars_result too_large(char* last) noexcept { return {last, std::errc::value_too_large}; }

int exponent_length(std::int64_t exponent, int min_digits) noexcept {
  const int digits = decimal_length(magnitude(exponent));
  return 2 + (digits < min_digits ? min_digits : digits);
}

char* write_exponent(char* out, std::int64_t exponent, char letter, int min_digits) noexcept {
  *out++ = letter;
  *out++ = exponent < 0 ? '-' : '+';
  const std::uint64_t value = magnitude(exponent);
  if (min_digits == 2 && value < 1000) {
    // Every float and double exponent: two digits from the table, a third in front if needed.
    if (value >= 100) *out++ = static_cast<char>('0' + value / 100);
    std::memcpy(out, two_digits + 2 * (value % 100), 2);
    return out + 2;
  }
  const int digits = decimal_length(value);
  const int length = digits < min_digits ? min_digits : digits;
  write_digits_backward(out + length, value, length);
  return out + length;
}

std::int64_t scientific_room(int count, std::int64_t exponent, bool negative,
                             room_policy room) noexcept {
  const std::int64_t sign = negative ? 1 : 0;
  const std::int64_t exact = sign + count + (count > 1 ? 1 : 0) + exponent_length(exponent);
  if (!room.conservative) return exact;
  const std::int64_t wanted = sign + (count <= 8 ? 12 : 20) + digits_of(exponent);
  return wanted > exact ? wanted : exact;
}

to_chars_result write_scientific(char* first, char* last, const shortest_text& text,
                                 room_policy room) noexcept {
  const std::int64_t exponent = text.exponent + text.count - 1;
  if (last - first < scientific_room(text.count, exponent, text.negative, room))
    return too_large(last);
  char* out = first;
  if (text.negative) *out++ = '-';
  *out++ = text.digits[0];
  if (text.count > 1) {
    *out++ = '.';
    std::memcpy(out, text.digits + 1, static_cast<std::size_t>(text.count - 1));
    out += text.count - 1;
  }
  return {write_exponent(out, exponent), std::errc()};
}

to_chars_result write_shortest_scientific(char* first, char* last, std::uint64_t significand,
                                          int count, std::int64_t exponent,
                                          bool negative) noexcept {
  const std::int64_t first_exponent = exponent + count - 1;
  // Sign, 17 digits, point and "e-308": the longest text, and what the room rule asks at most.
  constexpr std::ptrdiff_t always_enough = 24;
  const bool roomy = last - first >= always_enough;
  if (!roomy && last - first < scientific_room(count, first_exponent, negative, {true, 0}))
    return too_large(last);
  // Sign and exponent length vary from value to value: both are written without a branch,
  // a character that turns out not to belong being overwritten.
  char* out = first;
  *out = '-';
  out += negative ? 1 : 0;
  if (significand < 1000000000) {
    // Nine digits at most (every float): written one place to the right, then the first one
    // moved in front of the point.
    char* end = write_digits_forward(out + 1, static_cast<std::uint32_t>(significand), count);
    out[0] = out[1];
    if (count > 1) {
      out[1] = '.';
      out = end;
    } else {
      out += 1;
    }
  } else {
    // All seventeen digits with leading zeros and a block copy of the significant ones, which
    // may carry up to 7 bytes past the text into the room that always_enough guarantees: zeros
    // here, which the exponent overwrites in part.
    char digits[25];
    write_seventeen_digits(digits, significand);
    std::memset(digits + 17, '0', 8);
    const char* const leading = digits + 17 - count;
    out[0] = leading[0];
    out[1] = '.';
    if (roomy) {
      std::memcpy(out + 2, leading + 1, 16);
    } else {
      std::memcpy(out + 2, leading + 1, static_cast<std::size_t>(count - 1));
    }
    out += count + 1;
  }
  *out++ = 'e';
  *out++ = first_exponent < 0 ? '-' : '+';
  const auto magnitude =
      static_cast<std::uint32_t>(first_exponent < 0 ? -first_exponent : first_exponent);
  const std::uint32_t hundreds = magnitude / 100;
  *out = static_cast<char>('0' + hundreds);
  out += hundreds != 0 ? 1 : 0;
  std::memcpy(out, two_digits + 2 * (magnitude - hundreds * 100), 2);
  return {out + 2, std::errc()};
}

to_chars_result write_fixed(char* first, char* last, const shortest_text& text,
                            room_policy room) noexcept {
  const std::int64_t sign = text.negative ? 1 : 0;
  const std::int64_t count = text.count;
  const std::int64_t e = text.exponent;
  std::int64_t exact;
  if (e >= 0) {
    exact = count + e;
  } else if (count + e > 0) {
    exact = count + 1;
  } else {
    exact = 2 - e;
  }
  exact += sign;
  std::int64_t needed = exact;
  if (room.conservative) {
    std::int64_t wanted = count + digits_of(e) + 3 + sign;
    if (wanted < room.fixed_minimum) wanted = room.fixed_minimum;
    if (wanted > needed) needed = wanted;
  }
  if (last - first < needed) return too_large(last);
  char* out = first;
  if (text.negative) *out++ = '-';
  const auto n = static_cast<std::size_t>(count);
  if (e >= 0) {
    std::memcpy(out, text.digits, n);
    out += count;
    std::memset(out, '0', static_cast<std::size_t>(e));
    out += e;
  } else if (count + e > 0) {
    const auto integer = static_cast<std::size_t>(count + e);
    std::memcpy(out, text.digits, integer);
    out += integer;
    *out++ = '.';
    std::memcpy(out, text.digits + integer, n - integer);
    out += n - integer;
  } else {
    *out++ = '0';
    *out++ = '.';
    const auto zeros = static_cast<std::size_t>(-e - count);
    std::memset(out, '0', zeros);
    out += zeros;
    std::memcpy(out, text.digits, n);
    out += count;
  }
  return {out, std::errc()};
}

}  // namespace detail
}  // namespace charconv
}  // namespace quarn
