/*
 * Lets one thread at a time run a once-region. A flag goes from 0 to 1 on entry, then to once_done
 * on commit or back to 0 on rollback. A caller that gets true must finish with one of those two,
 * or threads waiting on the flag stay blocked.
 */
#include <quarn/thread/detail/condition_core.hpp>
#include <quarn/thread/once.hpp>

#include <cerrno>

#include <pthread.h>

namespace quarn {
namespace thread_detail {
namespace {

// One lock and one condition for every flag: contention on a once-region is rare and short.
pthread_mutex_t once_mutex = PTHREAD_MUTEX_INITIALIZER;
pthread_cond_t once_condition = PTHREAD_COND_INITIALIZER;

void finish_region(once_flag& flag, std::uint32_t state) noexcept {
  // A waiter holds this mutex from its test of the state until it sleeps, so the change and its
  // broadcast cannot slip in between.
  detail::lock_retrying(&once_mutex);
  flag.state.store(state);
  detail::unlock_retrying(&once_mutex);
  pthread_cond_broadcast(&once_condition);
}

}  // namespace

bool enter_once_region(once_flag& flag) noexcept {
  if (flag.state.load() == once_done) return false;
  detail::lock_retrying(&once_mutex);
  bool entered = false;
  for (;;) {
    std::uint32_t expected = 0;
    if (flag.state.compare_exchange_strong(expected, 1)) {
      entered = true;
      break;
    }
    // The failed exchange has put the current state into expected: once_done ends the loop, 1
    // means another thread is inside.
    if (expected == once_done) break;
    // The condition serves every flag, so a wake-up proves nothing about this one and the outer
    // loop tests again.
    while (pthread_cond_wait(&once_condition, &once_mutex) == EINTR) {
    }
  }
  detail::unlock_retrying(&once_mutex);
  return entered;
}

void commit_once_region(once_flag& flag) noexcept { finish_region(flag, once_done); }

void rollback_once_region(once_flag& flag) noexcept { finish_region(flag, 0); }

}  // namespace thread_detail
}  // namespace quarn
