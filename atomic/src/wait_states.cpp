// The per-entry lists of waited-on addresses. Records are created on first use of an address
// and cached when its last waiter leaves; they are deleted only once the process exits.
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <limits>
#include <memory>
#include <new>
#include <quarn/atomic/detail/lock_pool.hpp>

#include "pool.hpp"

namespace quarn {
namespace atomics {
namespace detail {

namespace {

wait_state_list* new_list(std::size_t capacity) noexcept {
  constexpr std::size_t slot_bytes = sizeof(void*) + sizeof(wait_state*);
  if (capacity > (std::numeric_limits<std::size_t>::max() - sizeof(wait_state_list)) / slot_bytes) {
    return nullptr;
  }
  void* buffer = ::operator new (sizeof(wait_state_list) + capacity * slot_bytes,
                                 std::align_val_t{list_alignment}, std::nothrow);
  if (buffer == nullptr) return nullptr;
  auto* list = new (buffer) wait_state_list{0, capacity};
  std::uninitialized_fill_n(addresses(list), capacity, nullptr);
  std::uninitialized_fill_n(states(list), capacity, nullptr);
  return list;
}

void delete_list(wait_state_list* list) noexcept {
  ::operator delete (list, std::align_val_t{list_alignment});
}

void exit_cleanup() noexcept {
  for (std::size_t i = 0; i < pool_size; ++i) {
    pool_slot& slot = slot_at(i);
    lock(slot);
    slot.eager_free = true;
    free_cached_states(slot);
    unlock(slot);
  }
}

void register_exit_cleanup_once() noexcept {
  static std::atomic<bool> registered{false};
  if (!registered.exchange(true, std::memory_order_relaxed)) std::atexit(exit_cleanup);
}

// The doubled list, or null when memory ran out (the old one is then left as it was).
wait_state_list* grown(wait_state_list* list) noexcept {
  if (list->capacity > std::numeric_limits<std::size_t>::max() / 2) return nullptr;
  wait_state_list* bigger = new_list(list->capacity * 2);
  if (bigger == nullptr) return nullptr;
  bigger->size = list->size;
  std::copy_n(addresses(list), list->size, addresses(bigger));
  std::copy_n(states(list), list->capacity, states(bigger));
  delete_list(list);
  return bigger;
}

// The used slot holding addr, or null.
wait_state* find(wait_state_list* list, const volatile void* addr) noexcept {
  if (list == nullptr) return nullptr;
  const volatile void** begin = addresses(list);
  const volatile void** end = begin + list->size;
  const volatile void** found = std::find(begin, end, addr);
  return found == end ? nullptr : states(list)[found - begin];
}

void notify(void* ls, const volatile void* addr, int count) noexcept {
  pool_slot& slot = slot_of(ls);
  wait_state* state = find(slot.list, addr);
  if (state == nullptr) return;
  state->futex.fetch_add(1, std::memory_order_relaxed);
  if (state->waiters == 0) return;
  // The sleepers move onto the lock word; the notifier's own unlock wakes the first of them
  // and each later unlock the next, instead of all of them racing for the lock at once.
  futex_requeue(state->futex, count, slot.lock);
  slot.lock.fetch_or(contended_bit, std::memory_order_relaxed);
}

}  // namespace

void free_cached_states(pool_slot& slot) noexcept {
  wait_state_list* list = slot.list;
  if (list == nullptr) return;
  wait_state** cached = states(list);
  for (std::size_t i = list->size; i < list->capacity && cached[i] != nullptr; ++i) {
    delete cached[i];
    cached[i] = nullptr;
  }
  if (list->size == 0) {
    delete_list(list);
    slot.list = nullptr;
  }
}

void* lock_pool::allocate_wait_state(void* ls, const volatile void* addr) noexcept {
  pool_slot& slot = slot_of(ls);
  if (slot.list == nullptr) {
    slot.list = new_list(initial_capacity);
    if (slot.list == nullptr) return nullptr;
    register_exit_cleanup_once();
  }
  if (wait_state* state = find(slot.list, addr)) {
    ++state->references;
    return state;
  }
  if (slot.list->size == slot.list->capacity) {
    wait_state_list* bigger = grown(slot.list);
    if (bigger == nullptr) return nullptr;
    slot.list = bigger;
  }
  wait_state_list* list = slot.list;
  wait_state*& state = states(list)[list->size];
  if (state == nullptr) {
    state = new (std::nothrow) wait_state{0, list->size, {0}, 0};
    if (state == nullptr) return nullptr;
  }
  addresses(list)[list->size] = addr;
  ++list->size;
  ++state->references;
  return state;
}

void lock_pool::free_wait_state(void* ls, void* ws) noexcept {
  if (ws == nullptr) return;
  auto* state = static_cast<wait_state*>(ws);
  if (--state->references > 0) return;
  pool_slot& slot = slot_of(ls);
  wait_state_list* list = slot.list;
  const std::size_t last = list->size - 1;
  const std::size_t index = state->index;
  if (index != last) {
    // Keep the used slots together: the last one fills the hole, the freed record goes to
    // the first cached place.
    addresses(list)[index] = addresses(list)[last];
    wait_state* moved = states(list)[last];
    states(list)[index] = moved;
    moved->index = index;
    states(list)[last] = state;
    state->index = last;
  }
  addresses(list)[last] = nullptr;
  list->size = last;
  if (slot.eager_free) free_cached_states(slot);
}

void lock_pool::notify_one(void* ls, const volatile void* addr) noexcept { notify(ls, addr, 1); }

void lock_pool::notify_all(void* ls, const volatile void* addr) noexcept {
  notify(ls, addr, requeue_all);
}

}  // namespace detail
}  // namespace atomics
}  // namespace quarn
