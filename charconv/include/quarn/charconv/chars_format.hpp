// The text formats of the number conversions and their result records.
#ifndef QUARN_CHARCONV_CHARS_FORMAT_HPP
#define QUARN_CHARCONV_CHARS_FORMAT_HPP

#include <quarn/detail/bitmask.hpp>

#include <system_error>

namespace quarn {
namespace charconv {

// A bit set: scientific and fixed select the exponent rules of decimal text, general allows
// both, hex is hexadecimal text with a binary exponent.
enum class chars_format : unsigned {
  scientific = 1,
  fixed = 2,
  general = scientific | fixed,
  hex = 4,
};

QUARN_BITMASK(chars_format)

// ptr: the first character not consumed (first itself when ec is invalid_argument).
struct from_chars_result {
  const char* ptr;
  std::errc ec;

  friend bool operator==(const from_chars_result& a, const from_chars_result& b) noexcept {
    return a.ptr == b.ptr && a.ec == b.ec;
  }
  friend bool operator!=(const from_chars_result& a, const from_chars_result& b) noexcept {
    return !(a == b);
  }
};

// ptr: one past the last character written (last when ec is value_too_large).
struct to_chars_result {
  char* ptr;
  std::errc ec;

  friend bool operator==(const to_chars_result& a, const to_chars_result& b) noexcept {
    return a.ptr == b.ptr && a.ec == b.ec;
  }
  friend bool operator!=(const to_chars_result& a, const to_chars_result& b) noexcept {
    return !(a == b);
  }
};

}  // namespace charconv
}  // namespace quarn

#endif
