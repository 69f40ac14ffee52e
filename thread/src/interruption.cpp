/*
 * Lets a running thread act on interruption requests, switch them off and on by scope, yield and
 * sleep. These functions work on the calling thread's own record; a thread without one counts as
 * not interruptible. The pending flag is read under record_mutex because other threads set it,
 * while interruptible is accessed here without the lock.
 */
#include <quarn/thread/thread.hpp>

#include <time.h>
#include <sched.h>

namespace quarn {
namespace this_thread {

void interruption_point() {
  detail::thread_data_base* record = detail::get_current_thread_data();
  if (record == nullptr || !record->interruptible) return;
  unique_lock<mutex> lock(record->record_mutex);
  if (record->interrupt_pending) {
    // Clearing the flag before the throw makes one request cause one exception; the next call
    // passes unless a new request has arrived.
    record->interrupt_pending = false;
    throw thread_interrupted();
  }
}

bool interruption_enabled() noexcept {
  const detail::thread_data_base* record = detail::get_current_thread_data();
  return record != nullptr && record->interruptible;
}

bool interruption_requested() noexcept {
  detail::thread_data_base* record = detail::get_current_thread_data();
  if (record == nullptr) return false;
  lock_guard<mutex> guard(record->record_mutex);
  return record->interrupt_pending;
}

// The earlier setting is saved so that these objects nest: an inner one saves false and puts false
// back, and only the outer one turns interruption on again.
disable_interruption::disable_interruption() noexcept
    : interruption_was_enabled_(interruption_enabled()) {
  if (interruption_was_enabled_) detail::get_current_thread_data()->interruptible = false;
}

disable_interruption::~disable_interruption() noexcept {
  if (detail::thread_data_base* record = detail::get_current_thread_data()) {
    record->interruptible = interruption_was_enabled_;
  }
}

// Does nothing when d found interruption already off, so an enclosing disable_interruption stays
// in force.
restore_interruption::restore_interruption(disable_interruption& d) noexcept {
  if (!d.interruption_was_enabled_) return;
  if (detail::thread_data_base* record = detail::get_current_thread_data()) {
    record->interruptible = true;
  }
}

restore_interruption::~restore_interruption() noexcept {
  if (detail::thread_data_base* record = detail::get_current_thread_data()) {
    record->interruptible = false;
  }
}

void yield() noexcept { sched_yield(); }

namespace no_interruption_point {
namespace hidden {

void sleep_for_internal(const detail::platform_duration& d) {
  // Zero and negative durations return without a system call.
  if (d.nanoseconds() < 1) return;
  nanosleep(&d.get(), nullptr);
}

}  // namespace hidden
}  // namespace no_interruption_point
}  // namespace this_thread
}  // namespace quarn
