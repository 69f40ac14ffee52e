// A lock word taken by atomic exchange. A waiting thread re-reads the word until it looks free
// and yields the processor every 64 rounds. The waiting is out of line, so that taking a free
// lock costs the allocation paths one exchange and no saved registers.
#ifndef QUARN_CONTAINER_SRC_DLMALLOC_SPIN_LOCK_HPP
#define QUARN_CONTAINER_SRC_DLMALLOC_SPIN_LOCK_HPP

#include <sched.h>

#include <atomic>

namespace quarn {
namespace container {
namespace dlmalloc_detail {

[[gnu::noinline, gnu::cold]] inline void spin_wait(std::atomic<int>& word) noexcept {
  unsigned rounds = 0;
  do {
    while (word.load(std::memory_order_relaxed) != 0) {
      if ((++rounds & 63u) == 0) sched_yield();
    }
  } while (word.exchange(1, std::memory_order_acquire) != 0);
}

inline void spin_acquire(std::atomic<int>& word) noexcept {
  if (word.exchange(1, std::memory_order_acquire) != 0) spin_wait(word);
}

inline void spin_release(std::atomic<int>& word) noexcept { word.store(0, std::memory_order_release); }

class spin_guard {
 public:
  explicit spin_guard(std::atomic<int>& word) noexcept : word_(word) { spin_acquire(word_); }
  spin_guard(const spin_guard&) = delete;
  spin_guard& operator=(const spin_guard&) = delete;
  ~spin_guard() { spin_release(word_); }

 private:
  std::atomic<int>& word_;
};

}  // namespace dlmalloc_detail
}  // namespace container
}  // namespace quarn

#endif
