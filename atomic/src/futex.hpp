// The Linux futex calls of the lock pool, process-private, and the spin-loop hint.
#ifndef QUARN_ATOMIC_SRC_FUTEX_HPP
#define QUARN_ATOMIC_SRC_FUTEX_HPP

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <ctime>
#include <limits>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace quarn {
namespace atomics {
namespace detail {

using futex_word = std::atomic<std::uint32_t>;
static_assert(sizeof(futex_word) == sizeof(std::uint32_t) && futex_word::is_always_lock_free,
              "the kernel reads a futex as a plain 32-bit word");

// The result of the call when it succeeds, minus the errno value when it fails. Every call
// passes all six arguments, whatever the operation reads.
inline long futex(futex_word& word, int op, std::uint32_t value, const timespec* timeout,
                  futex_word* other, std::uint32_t value3) noexcept {
  const long result = ::syscall(SYS_futex, &word, op, value, timeout, other, value3);
  return result < 0 ? -errno : result;
}

// Sleeps while word holds expected, for at most *relative when given.
inline long futex_wait(futex_word& word, std::uint32_t expected,
                       const timespec* relative = nullptr) noexcept {
  return futex(word, FUTEX_WAIT_PRIVATE, expected, relative, nullptr, 0);
}

// Sleeps while word holds expected, up to an absolute deadline on the real-time or the
// monotonic clock.
inline long futex_wait_until(futex_word& word, std::uint32_t expected, const timespec& deadline,
                             bool realtime) noexcept {
  const int op = FUTEX_WAIT_BITSET_PRIVATE | (realtime ? FUTEX_CLOCK_REALTIME : 0);
  return futex(word, op, expected, &deadline, nullptr, FUTEX_BITSET_MATCH_ANY);
}

// The number of threads woken.
inline long futex_wake(futex_word& word, int count) noexcept {
  return futex(word, FUTEX_WAKE_PRIVATE, static_cast<std::uint32_t>(count), nullptr, nullptr, 0);
}

// Moves up to count sleepers of word, waking none, to the queue of target. The kernel reads
// the count from the timeout argument.
inline long futex_requeue(futex_word& word, int count, futex_word& target) noexcept {
  const auto* count_as_timeout =
      reinterpret_cast<const timespec*>(static_cast<std::uintptr_t>(count));
  return futex(word, FUTEX_REQUEUE_PRIVATE, 0, count_as_timeout, &target, 0);
}

inline constexpr int requeue_all = std::numeric_limits<int>::max();

// Tells the processor that this is a spin loop.
inline void pause_hint() noexcept {
#if defined(__x86_64__)
  _mm_pause();
#elif defined(__aarch64__)
  __asm__ __volatile__("isb" ::: "memory");
#endif
}

}  // namespace detail
}  // namespace atomics
}  // namespace quarn

#endif
