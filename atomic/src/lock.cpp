// The pool's locks: a short spin, then sleeping on the lock word. Every unlock adds 4 to the
// word, so a sleeper that read the word before an unlock never sleeps on a stale value.
#include <atomic>
#include <quarn/atomic/detail/lock_pool.hpp>

#include "pool.hpp"

namespace quarn {
namespace atomics {
namespace detail {

namespace {

// Zero-initialised: every lock starts free and uncontended, without a list.
pool_slot pool[pool_size];

constexpr int spin_attempts = 10;

bool try_lock(pool_slot& slot, std::uint32_t word) noexcept {
  return slot.lock.compare_exchange_strong(word, word | locked_bit, std::memory_order_acquire,
                                           std::memory_order_relaxed);
}

}  // namespace

pool_slot& slot_at(std::size_t hash) noexcept { return pool[hash % pool_size]; }

void lock(pool_slot& slot) noexcept {
  for (int attempt = 0; attempt < spin_attempts; ++attempt) {
    const std::uint32_t word = slot.lock.load(std::memory_order_relaxed);
    if ((word & locked_bit) == 0 && try_lock(slot, word)) return;
    pause_hint();
  }
  for (;;) {
    std::uint32_t word = slot.lock.load(std::memory_order_relaxed);
    if ((word & locked_bit) == 0) {
      if (try_lock(slot, word)) return;
      continue;
    }
    // Announce the sleeper before sleeping, so that the holder's unlock wakes it.
    if ((word & contended_bit) == 0 &&
        !slot.lock.compare_exchange_strong(word, word | contended_bit, std::memory_order_relaxed)) {
      continue;
    }
    futex_wait(slot.lock, word | contended_bit);
  }
}

void unlock(pool_slot& slot) noexcept {
  std::uint32_t old_word = slot.lock.load(std::memory_order_relaxed);
  std::uint32_t new_word;
  do {
    new_word = (old_word & ~locked_bit) + unlock_increment;
  } while (!slot.lock.compare_exchange_weak(old_word, new_word, std::memory_order_release,
                                            std::memory_order_relaxed));
  if ((old_word & contended_bit) == 0) return;
  if (futex_wake(slot.lock, 1) == 0) {
    // Nobody slept: drop the bit unless another thread got in meanwhile.
    slot.lock.compare_exchange_strong(new_word, new_word & ~(locked_bit | contended_bit),
                                      std::memory_order_relaxed);
  }
}

void* lock_pool::short_lock(std::size_t hash) noexcept {
  pool_slot& slot = slot_at(hash);
  lock(slot);
  return &slot;
}

void* lock_pool::long_lock(std::size_t hash) noexcept { return short_lock(hash); }

void lock_pool::unlock(void* ls) noexcept { detail::unlock(slot_of(ls)); }

// ThreadSanitizer does not model fences and says so; this function is a fence by contract.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wtsan"
#endif
void lock_pool::thread_fence() noexcept { std::atomic_thread_fence(std::memory_order_seq_cst); }
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

void lock_pool::signal_fence() noexcept { std::atomic_signal_fence(std::memory_order_seq_cst); }

}  // namespace detail
}  // namespace atomics
}  // namespace quarn
