// Integer approximations of logarithms, exact over the ranges the conversions use (checked
// against exact arithmetic for every argument in those ranges).
#ifndef QUARN_CHARCONV_DETAIL_LOG_APPROXIMATIONS_HPP
#define QUARN_CHARCONV_DETAIL_LOG_APPROXIMATIONS_HPP

namespace quarn {
namespace charconv {
namespace detail {

// floor(e × log10(2)) for |e| ≤ 1100.
constexpr int floor_log10_pow2(int e) noexcept { return (e * 315653) >> 20; }
// floor(k × log2(10)) for |k| ≤ 400.
constexpr int floor_log2_pow10(int k) noexcept { return (k * 1741647) >> 19; }
// floor(e × log10(2) − log10(4/3)) for |e| ≤ 1100.
constexpr int floor_log10_pow2_minus_log10_4_over_3(int e) noexcept {
  return (e * 631305 - 261663) >> 21;
}

}  // namespace detail
}  // namespace charconv
}  // namespace quarn

#endif
