// The records of the lock pool: 256 cache-line entries, each with a lock word and a list of
// the addresses waited on under it.
#ifndef QUARN_ATOMIC_SRC_POOL_HPP
#define QUARN_ATOMIC_SRC_POOL_HPP

#include <cstddef>
#include <cstdint>

#include "futex.hpp"

namespace quarn {
namespace atomics {
namespace detail {

// Lock word bits; the rest counts unlocks.
constexpr std::uint32_t locked_bit = 1;
constexpr std::uint32_t contended_bit = 2;
constexpr std::uint32_t unlock_increment = 4;

// One waited-on address. Its futex word changes on every notification; its waiters sleep on
// it, never on the value at the address.
struct wait_state {
  std::size_t references;
  std::size_t index;  // of its slot in the list
  futex_word futex;
  std::uint32_t waiters;
};

// One heap buffer: this header, then `capacity` addresses, then `capacity` wait-state
// pointers. The first `size` slots pair an address with its wait state; pointers from `size`
// on are records kept for reuse, up to the first null.
struct wait_state_list {
  std::size_t size;
  std::size_t capacity;
};

constexpr std::size_t list_alignment = 16;
constexpr std::size_t initial_capacity = 2;

inline const volatile void** addresses(wait_state_list* list) noexcept {
  return reinterpret_cast<const volatile void**>(list + 1);
}

inline wait_state** states(wait_state_list* list) noexcept {
  return reinterpret_cast<wait_state**>(reinterpret_cast<char*>(list + 1) +
                                        list->capacity * sizeof(const volatile void*));
}

constexpr std::size_t cache_line = 64;

struct alignas(cache_line) pool_slot {
  futex_word lock;
  wait_state_list* list;
  bool eager_free;  // set at process exit: cached records go as soon as they are unused
};

static_assert(sizeof(pool_slot) == cache_line, "one pool entry per cache line");
static_assert(sizeof(wait_state) == 2 * sizeof(std::size_t) + 2 * sizeof(std::uint32_t),
              "a wait state is two counts and two 32-bit words");
static_assert(sizeof(wait_state_list) == list_alignment && sizeof(void*) == sizeof(wait_state*),
              "the address and pointer arrays follow the list header aligned");

constexpr std::size_t pool_size = 256;

pool_slot& slot_at(std::size_t hash) noexcept;

inline pool_slot& slot_of(void* ls) noexcept { return *static_cast<pool_slot*>(ls); }

void lock(pool_slot& slot) noexcept;
void unlock(pool_slot& slot) noexcept;

// Deletes the cached records, and the buffer if no address is in use.
void free_cached_states(pool_slot& slot) noexcept;

}  // namespace detail
}  // namespace atomics
}  // namespace quarn

#endif
