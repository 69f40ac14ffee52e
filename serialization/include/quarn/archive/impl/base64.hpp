// Base64 with the standard alphabet, as the text archives store raw bytes: lines of 76
// characters, "=" padding.
#ifndef QUARN_ARCHIVE_IMPL_BASE64_HPP
#define QUARN_ARCHIVE_IMPL_BASE64_HPP

#include <cstddef>

namespace quarn {
namespace archive {
namespace detail {

constexpr char base64_alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::size_t base64_line_length = 76;

// Calls `put` with each character of the encoding of [bytes, bytes + count).
template <class Put>
void base64_encode(const unsigned char* bytes, std::size_t count, Put put) {
  std::size_t column = 0;
  auto emit = [&](unsigned int six_bits, bool more_follow) {
    put(base64_alphabet[six_bits & 0x3F]);
    if (++column == base64_line_length && more_follow) {
      put('\n');
      column = 0;
    }
  };
  std::size_t i = 0;
  for (; i + 3 <= count; i += 3) {
    const unsigned int group = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
    const bool last_group = i + 3 == count;
    emit(group >> 18, true);
    emit(group >> 12, true);
    emit(group >> 6, true);
    emit(group, !last_group);
  }
  const std::size_t rest = count - i;
  if (rest == 1) {
    const unsigned int group = bytes[i] << 16;
    emit(group >> 18, true);
    emit(group >> 12, false);
    put('=');
    put('=');
  } else if (rest == 2) {
    const unsigned int group = (bytes[i] << 16) | (bytes[i + 1] << 8);
    emit(group >> 18, true);
    emit(group >> 12, true);
    emit(group >> 6, false);
    put('=');
  }
}

// The 6-bit value of a base64 character ("=" counts as 0), or -1.
constexpr int base64_value(int c) noexcept {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  if (c == '=') return 0;
  return -1;
}

}  // namespace detail
}  // namespace archive
}  // namespace quarn

#endif
