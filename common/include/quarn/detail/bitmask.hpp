// The bit operators of a flag enumeration, opted in per type:
//
//   namespace mine {
//   enum options : unsigned { none = 0, fast = 1, safe = 2 };
//   QUARN_BITMASK(options)
//   }
//   constexpr mine::options both = mine::fast | mine::safe;  // still an options
//
// The macro defines | & ^ ~ |= &= ^= as constexpr functions. It is written after the
// enumeration, in its namespace, so that argument-dependent lookup finds the operators wherever
// the flags are combined. The underlying type must be a fixed unsigned type: then every bit
// pattern, ~ of any value included, is a value of the enumeration.
#ifndef QUARN_DETAIL_BITMASK_HPP
#define QUARN_DETAIL_BITMASK_HPP

#include <type_traits>

namespace quarn {
namespace detail {

// Types narrower than int promote under the operators, so each result is cut back to the
// underlying type before it becomes an E again.
template <class E>
constexpr E bitmask_or(E a, E b) noexcept {
  using bits = std::underlying_type_t<E>;
  return static_cast<E>(static_cast<bits>(static_cast<bits>(a) | static_cast<bits>(b)));
}

template <class E>
constexpr E bitmask_and(E a, E b) noexcept {
  using bits = std::underlying_type_t<E>;
  return static_cast<E>(static_cast<bits>(static_cast<bits>(a) & static_cast<bits>(b)));
}

template <class E>
constexpr E bitmask_xor(E a, E b) noexcept {
  using bits = std::underlying_type_t<E>;
  return static_cast<E>(static_cast<bits>(static_cast<bits>(a) ^ static_cast<bits>(b)));
}

template <class E>
constexpr E bitmask_not(E a) noexcept {
  using bits = std::underlying_type_t<E>;
  return static_cast<E>(static_cast<bits>(~static_cast<bits>(a)));
}

}  // namespace detail
}  // namespace quarn

#define QUARN_BITMASK(E)                                                                         \
  static_assert(std::is_unsigned<std::underlying_type_t<E>>::value,                              \
                #E " needs a fixed unsigned underlying type to be a bitmask");                   \
  constexpr E operator|(E a, E b) noexcept { return ::quarn::detail::bitmask_or(a, b); }         \
  constexpr E operator&(E a, E b) noexcept { return ::quarn::detail::bitmask_and(a, b); }        \
  constexpr E operator^(E a, E b) noexcept { return ::quarn::detail::bitmask_xor(a, b); }        \
  constexpr E operator~(E a) noexcept { return ::quarn::detail::bitmask_not(a); }                \
  constexpr E& operator|=(E& a, E b) noexcept { return a = ::quarn::detail::bitmask_or(a, b); }  \
  constexpr E& operator&=(E& a, E b) noexcept { return a = ::quarn::detail::bitmask_and(a, b); } \
  constexpr E& operator^=(E& a, E b) noexcept { return a = ::quarn::detail::bitmask_xor(a, b); }

#endif
