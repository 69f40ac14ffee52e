/*
 * Starts platform threads and joins, detaches or interrupts them through a record shared by the
 * thread object and the running thread. The new thread runs its work and exit actions and then
 * sets finished; a joiner waits for that before one claimant deals with the platform handle.
 * record_mutex guards the finished, claim and interrupt flags. thread_info is read and replaced
 * atomically, so several threads may join or detach through one object.
 */
#include "current_thread.hpp"

#include <quarn/thread/thread.hpp>

#include <memory>

#include <pthread.h>

namespace quarn {
namespace {

using record_ptr = std::shared_ptr<detail::thread_data_base>;

extern "C" void* thread_entry(void* data) {
  auto* record = static_cast<detail::thread_data_base*>(data);
  // self must be taken before keep_alive is reset, because the record's reference to itself may be
  // the last one if the thread object has already let go.
  const record_ptr self = record->shared_from_this();
  record->keep_alive.reset();
  detail::set_current_thread_data(record);
  try {
    record->run();
  } catch (const thread_interrupted&) {
    // An interrupted thread simply ends.
  }
  // Exit actions run while the record is still the current one, so cleanups can reach
  // thread-specific values. finished is set last, so a joiner does not return before they are
  // done.
  detail::run_exit_actions(*record);
  detail::release_at_exit_registrations(*record);
  detail::set_current_thread_data(nullptr);
  // Declared after self, the guard is destroyed first, so the mutex is unlocked before the record
  // can be freed.
  lock_guard<mutex> guard(record->record_mutex);
  record->finished = true;
  record->finished_condition.notify_all();
  return nullptr;
}

bool create(detail::thread_data_base& record, const record_ptr& owner,
            const pthread_attr_t* attributes) {
  // The key has to exist before the new thread stores its record under it.
  if (!detail::current_thread_key_ready()) return false;
  // The record owns itself until thread_entry takes its own reference. If creation fails, nothing
  // else would break that cycle, hence the reset below.
  record.keep_alive = owner;
  if (pthread_create(&record.handle, attributes, &thread_entry, &record) != 0) {
    record.keep_alive.reset();
    return false;
  }
  return true;
}

// After `finished`: the first claimant joins the platform thread, later ones wait for it.
void claim_and_join(detail::thread_data_base& record, unique_lock<mutex>& lock) {
  if (record.claimed) {
    while (!record.claim_completed) record.finished_condition.wait(lock);
    return;
  }
  record.claimed = true;
  // The lock is dropped so that calls such as interrupt() are not held up during pthread_join.
  // claimed is already set, so no second thread joins the same handle.
  lock.unlock();
  pthread_join(record.handle, nullptr);
  lock.lock();
  record.claim_completed = true;
  record.finished_condition.notify_all();
}

}  // namespace

thread::thread() noexcept = default;

bool thread::joinable() const noexcept { return std::atomic_load(&thread_info) != nullptr; }

bool thread::start_thread_noexcept() {
  const record_ptr record = std::atomic_load(&thread_info);
  return record && create(*record, record, nullptr);
}

bool thread::start_thread_noexcept(const thread_attributes& attributes) {
  const record_ptr record = std::atomic_load(&thread_info);
  if (!record) return false;
  // Read before the thread exists: the caller may change or destroy the attributes as soon as
  // it runs.
  int detach_state = PTHREAD_CREATE_JOINABLE;
  if (pthread_attr_getdetachstate(attributes.native_handle(), &detach_state) != 0) return false;
  if (!create(*record, record, attributes.native_handle())) return false;
  if (detach_state == PTHREAD_CREATE_DETACHED) {
    std::atomic_store(&thread_info, record_ptr());
    lock_guard<mutex> guard(record->record_mutex);
    // A thread created detached must not be joined. Setting both flags lets a joiner that loaded
    // the record earlier return without calling pthread_join or waiting.
    if (!record->claimed) {
      record->claimed = true;
      record->claim_completed = true;
    }
  }
  return true;
}

bool thread::join_noexcept() {
  record_ptr record = std::atomic_load(&thread_info);
  // A thread joining itself would wait for ever for its own finished flag.
  if (!record || record.get() == detail::get_current_thread_data()) return false;
  {
    unique_lock<mutex> lock(record->record_mutex);
    while (!record->finished) record->finished_condition.wait(lock);
    claim_and_join(*record, lock);
  }
  // Clears thread_info only if it still holds the record just joined, so a different record stored
  // meanwhile is kept.
  std::atomic_compare_exchange_strong(&thread_info, &record, record_ptr());
  return true;
}

// The return value says whether there was a thread at all; join_done says whether it was joined. A
// timeout or an attempt to join itself gives true with join_done false.
bool thread::do_try_join_until_noexcept(const detail::mono_platform_timepoint& deadline,
                                        bool& join_done) {
  record_ptr record = std::atomic_load(&thread_info);
  if (!record) return false;
  join_done = false;
  if (record.get() == detail::get_current_thread_data()) return true;
  {
    unique_lock<mutex> lock(record->record_mutex);
    while (!record->finished) {
      // finished is tested again after a timeout because it may have been set just as the deadline
      // passed.
      if (!record->finished_condition.do_wait_until(lock, deadline) && !record->finished) {
        return true;
      }
    }
    claim_and_join(*record, lock);
  }
  std::atomic_compare_exchange_strong(&thread_info, &record, record_ptr());
  join_done = true;
  return true;
}

void thread::detach() {
  // The exchange gives the record to one caller only; a second detach() finds null and throws.
  const record_ptr record = std::atomic_exchange(&thread_info, record_ptr());
  if (!record) {
    throw_wrapped(thread_resource_error(EINVAL, "quarn::thread::detach: no thread to detach"));
  }
  lock_guard<mutex> guard(record->record_mutex);
  // If a joiner has already claimed the handle, its pthread_join releases the thread, and
  // detaching as well would conflict with it.
  if (!record->claimed) {
    pthread_detach(record->handle);
    record->claimed = true;
    record->claim_completed = true;
  }
}

void thread::interrupt() {
  const record_ptr record = std::atomic_load(&thread_info);
  if (!record) return;
  lock_guard<mutex> guard(record->record_mutex);
  record->interrupt_pending = true;
  if (record->waiting_cond != nullptr) {
    detail::lock_retrying(record->waiting_mutex);
    // A broadcast is needed because other threads may wait on the same condition and a single
    // signal could wake one of them instead. Holding waiting_mutex keeps it from falling between a
    // waiter's last check under that mutex and its sleep.
    pthread_cond_broadcast(record->waiting_cond);
    detail::unlock_retrying(record->waiting_mutex);
  }
}

bool thread::interruption_requested() const noexcept {
  const record_ptr record = std::atomic_load(&thread_info);
  if (!record) return false;
  lock_guard<mutex> guard(record->record_mutex);
  return record->interrupt_pending;
}

thread::native_handle_type thread::native_handle() {
  const record_ptr record = std::atomic_load(&thread_info);
  if (!record) return native_handle_type();
  lock_guard<mutex> guard(record->record_mutex);
  return record->handle;
}

std::shared_ptr<detail::thread_data_base> thread::get_thread_info() const {
  return std::atomic_load(&thread_info);
}

}  // namespace quarn
