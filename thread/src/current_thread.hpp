// Inside the library: the pthread key that holds each thread's record, and the work done when
// a thread ends.
#ifndef QUARN_THREAD_SRC_CURRENT_THREAD_HPP
#define QUARN_THREAD_SRC_CURRENT_THREAD_HPP

#include <quarn/thread/detail/thread_data.hpp>

namespace quarn {
namespace detail {

// False when the key could not be created (the process ran out of keys).
bool current_thread_key_ready() noexcept;
void set_current_thread_data(thread_data_base* record) noexcept;

// The current thread's record, made on demand for a thread the library did not start.
thread_data_base& current_or_new_thread_data();

// Runs the exit callbacks and the thread-specific cleanups, then clears keep_alive.
void run_exit_actions(thread_data_base& record) noexcept;

// Unlocks and notifies what notify_all_at_thread_exit registered, and makes ready what
// make_ready_at_thread_exit registered, each in registration order.
void release_at_exit_registrations(thread_data_base& record) noexcept;

}  // namespace detail
}  // namespace quarn

#endif
