// Eight ASCII digits at a time (SWAR): the bytes are read as one 64-bit word, tested and
// combined pairwise, so that long digit runs cost one step per eight characters.
#ifndef QUARN_CHARCONV_DETAIL_EIGHT_DIGITS_HPP
#define QUARN_CHARCONV_DETAIL_EIGHT_DIGITS_HPP

#include <cstdint>
#include <cstring>

namespace quarn {
namespace charconv {
namespace detail {

// The eight bytes at p with the first character in the lowest byte.
inline std::uint64_t load_eight(const char* p) noexcept {
  std::uint64_t bytes;
  std::memcpy(&bytes, p, sizeof bytes);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
  bytes = __builtin_bswap64(bytes);
#endif
  return bytes;
}

// Every byte in '0'..'9': adding 0x46 carries into bit 7 above '9', subtracting 0x30 borrows
// into it below '0'.
inline bool are_eight_digits(std::uint64_t bytes) noexcept {
  return (((bytes + 0x4646464646464646) | (bytes - 0x3030303030303030)) & 0x8080808080808080) == 0;
}

inline std::uint32_t eight_digits_value(std::uint64_t bytes) noexcept {
  bytes -= 0x3030303030303030;
  bytes = bytes * 10 + (bytes >> 8);  // even bytes now hold two-digit values
  constexpr std::uint64_t mask = 0x000000FF000000FF;
  constexpr std::uint64_t mul_outer = 100 + (1000000ULL << 32);  // digits 1-2 and 5-6
  constexpr std::uint64_t mul_inner = 1 + (10000ULL << 32);      // digits 3-4 and 7-8
  return static_cast<std::uint32_t>(
      (((bytes & mask) * mul_outer) + (((bytes >> 16) & mask) * mul_inner)) >> 32);
}

}  // namespace detail
}  // namespace charconv
}  // namespace quarn

#endif
