// The lock-pool hash of an address: a multiplicative hash whose top byte, where the bits of
// the whole address meet, becomes the low byte that chooses the pool entry.
#ifndef QUARN_ATOMIC_DETAIL_ADDRESS_HASH_HPP
#define QUARN_ATOMIC_DETAIL_ADDRESS_HASH_HPP

#include <cstddef>
#include <cstdint>
#include <limits>

namespace quarn {
namespace atomics {
namespace detail {

inline std::size_t address_hash(const volatile void* address) noexcept {
  constexpr std::uint64_t golden_ratio = 0x9e3779b97f4a7c15u;
  constexpr int entry_bits = 8;
  const auto bits = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(address));
  return static_cast<std::size_t>((bits * golden_ratio) >>
                                  (std::numeric_limits<std::uint64_t>::digits - entry_bits));
}

}  // namespace detail
}  // namespace atomics
}  // namespace quarn

#endif
