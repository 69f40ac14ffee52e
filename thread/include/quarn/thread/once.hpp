// One-time initialisation. An initialiser that throws leaves the flag as it was, so the next
// caller runs it again.
//
//   quarn::once_flag flag;
//   quarn::call_once(flag, [] { load_tables(); });
#ifndef QUARN_THREAD_ONCE_HPP
#define QUARN_THREAD_ONCE_HPP

#include <quarn/thread/visibility.hpp>

#include <atomic>
#include <cstdint>
#include <functional>
#include <utility>

namespace quarn {

struct once_flag {
  constexpr once_flag() noexcept : state(0) {}
  once_flag(const once_flag&) = delete;
  once_flag& operator=(const once_flag&) = delete;

  // 0: not run, 1: running, 2: done.
  std::atomic<std::uint32_t> state;
};

namespace thread_detail {

constexpr std::uint32_t once_done = 2;

// True: the caller runs the initialiser and then commits, or rolls back if it threw.
QUARN_THREAD_DECL bool enter_once_region(once_flag& flag) noexcept;
QUARN_THREAD_DECL void commit_once_region(once_flag& flag) noexcept;
QUARN_THREAD_DECL void rollback_once_region(once_flag& flag) noexcept;

}  // namespace thread_detail

template <class F, class... Args>
void call_once(once_flag& flag, F&& f, Args&&... args) {
  if (flag.state.load() == thread_detail::once_done) return;
  if (!thread_detail::enter_once_region(flag)) return;
  try {
    std::invoke(std::forward<F>(f), std::forward<Args>(args)...);
  } catch (...) {
    thread_detail::rollback_once_region(flag);
    throw;
  }
  thread_detail::commit_once_region(flag);
}

}  // namespace quarn

#endif
