// Numbers as text, independent of any locale: integers in plain decimal, floating point in the
// shortest form that reads back to the same value ("inf", "-inf", "nan" and "-nan" for the
// special values). Archives written under any global locale therefore read under any other.
#ifndef QUARN_ARCHIVE_DETAIL_TEXT_NUMBERS_HPP
#define QUARN_ARCHIVE_DETAIL_TEXT_NUMBERS_HPP

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <system_error>
#include <type_traits>

namespace quarn {
namespace archive {
namespace detail {

// Longer than any integer or floating-point value of this platform in decimal.
constexpr std::size_t max_number_text = 64;

// The character types without numeric conversions of their own go as their code units.
template <class T>
using number_type = std::conditional_t<
    std::is_same<T, char16_t>::value, std::uint_least16_t,
    std::conditional_t<std::is_same<T, char32_t>::value, std::uint_least32_t, T>>;

// Writes `value` into [first, last) and returns the end of the text.
template <class T>
char* format_number(char* first, char* last, T value) noexcept {
  static_assert(std::is_arithmetic<T>::value, "numbers only");
  if constexpr (std::is_same<T, bool>::value) {
    *first = value ? '1' : '0';
    return first + 1;
  } else {
    return std::to_chars(first, last, static_cast<number_type<T>>(value)).ptr;
  }
}

// Reads all of [first, last) as one number of the type: std::errc() when it is one,
// std::errc::result_out_of_range for a number the type cannot hold, and
// std::errc::invalid_argument for any other text.
template <class T>
std::errc parse_number(const char* first, const char* last, T& value) noexcept {
  static_assert(std::is_arithmetic<T>::value, "numbers only");
  if constexpr (std::is_same<T, bool>::value) {
    if (last - first == 1 && (*first == '0' || *first == '1')) {
      value = *first == '1';
      return std::errc();
    }
    // Exactly "0" or "1": any other number is out of the range of a bool.
    unsigned int number;
    const std::errc result = parse_number(first, last, number);
    return result == std::errc() ? std::errc::result_out_of_range : result;
  } else {
    number_type<T> number;
    const auto result = std::from_chars(first, last, number);
    if (result.ptr != last) return std::errc::invalid_argument;
    if (result.ec != std::errc()) return result.ec;
    value = static_cast<T>(number);
    return std::errc();
  }
}

}  // namespace detail
}  // namespace archive
}  // namespace quarn

#endif
