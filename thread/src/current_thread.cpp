#include "current_thread.hpp"

#include <quarn/thread/condition_variable.hpp>
#include <quarn/thread/detail/shared_state_base.hpp>
#include <quarn/thread/once.hpp>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>

#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace quarn {
namespace detail {
namespace {

once_flag key_flag;
pthread_key_t current_thread_key;
// The key's value in this thread, kept alongside it: every wait and every thread-specific
// access looks the record up, and a thread-local read is cheaper than the once-flag check
// and pthread_getspecific. The key stays for its destructor, which ends the records of
// threads the library did not start. Code in this file reads the variable directly rather
// than through the exported accessor, whose calls go through the procedure linkage table.
thread_local thread_data_base* current_record = nullptr;

bool is_main_thread() noexcept { return syscall(SYS_gettid) == getpid(); }

// Ends a thread's record in that thread, with the record reachable as the current one while
// its callbacks and cleanups run (the platform clears the key before calling this).
void end_record_in_this_thread(thread_data_base* record) noexcept {
  const std::shared_ptr<thread_data_base> self = record->shared_from_this();
  set_current_thread_data(record);
  run_exit_actions(*record);
  release_at_exit_registrations(*record);
  set_current_thread_data(nullptr);
}

extern "C" void current_thread_key_destructor(void* data) {
  end_record_in_this_thread(static_cast<thread_data_base*>(data));
}

// The main thread ends through exit(), which runs no key destructors.
extern "C" void end_main_thread_record() {
  if (!is_main_thread()) return;
  if (thread_data_base* record = get_current_thread_data()) end_record_in_this_thread(record);
}

}  // namespace

bool current_thread_key_ready() noexcept {
  if (key_flag.state.load() == thread_detail::once_done) return true;
  if (!thread_detail::enter_once_region(key_flag)) return true;
  if (pthread_key_create(&current_thread_key, &current_thread_key_destructor) != 0) {
    thread_detail::rollback_once_region(key_flag);
    return false;
  }
  thread_detail::commit_once_region(key_flag);
  return true;
}

void set_current_thread_data(thread_data_base* record) noexcept {
  pthread_setspecific(current_thread_key, record);
  current_record = record;
}

thread_data_base* get_current_thread_data() { return current_record; }

thread_data_base& current_or_new_thread_data() {
  if (thread_data_base* record = current_record) return *record;
  if (!current_thread_key_ready()) {
    throw_wrapped(thread_resource_error(EAGAIN, "quarn: no thread-specific key left"));
  }
  auto record = std::make_shared<externally_launched_thread>();
  record->link_owner(record);
  const int result = pthread_setspecific(current_thread_key, record.get());
  if (result != 0) {
    throw_wrapped(thread_resource_error(result, "quarn: thread record failed in pthread_setspecific"));
  }
  current_record = record.get();
  record->keep_alive = record;
  if (is_main_thread()) {
    static const bool registered = std::atexit(&end_main_thread_record) == 0;
    static_cast<void>(registered);
  }
  return *record;
}

void run_exit_actions(thread_data_base& record) noexcept {
  const std::shared_ptr<thread_data_base> self = record.shared_from_this();
  // Like the platform's key destructors, a bounded number of passes: a cleanup that keeps
  // storing values cannot hold the thread for ever. What is still registered after the last
  // pass is dropped without being run.
  for (int pass = 0; pass < PTHREAD_DESTRUCTOR_ITERATIONS; ++pass) {
    if (record.exit_callbacks == nullptr && record.tss_map.empty()) break;
    while (exit_action_node* node = record.exit_callbacks) {
      record.exit_callbacks = node->next;
      (*node->func)();
      delete node->func;
      delete node;
    }
    // Keys are visited in increasing order; an entry stored again for a key already visited
    // waits for the next pass.
    const void* last = nullptr;
    for (auto it = record.tss_map.begin(); it != record.tss_map.end();
         it = record.tss_map.upper_bound(last)) {
      const tss_entry entry = it->second;
      last = it->first;
      record.tss_map.erase(it);
      if (entry.cleanup != nullptr && entry.value != nullptr) entry.caller(entry.cleanup, entry.value);
    }
  }
  while (exit_action_node* node = record.exit_callbacks) {
    record.exit_callbacks = node->next;
    delete node->func;
    delete node;
  }
  record.tss_map.clear();
  record.keep_alive.reset();
}

void release_at_exit_registrations(thread_data_base& record) noexcept {
  for (const auto& entry : record.notify_at_exit) {
    entry.second->unlock();
    entry.first->notify_all();
  }
  record.notify_at_exit.clear();
  for (const auto& state : record.ready_at_exit) state->mark_finished();
  record.ready_at_exit.clear();
}

thread_data_base::thread_data_base()
    : handle(),
      finished(false),
      claimed(false),
      claim_completed(false),
      exit_callbacks(nullptr),
      waiting_mutex(nullptr),
      waiting_cond(nullptr),
      interruptible(true),
      interrupt_pending(false) {}

thread_data_base::~thread_data_base() {
  release_at_exit_registrations(*this);
  while (exit_action_node* node = exit_callbacks) {
    exit_callbacks = node->next;
    delete node->func;
    delete node;
  }
}

void thread_data_base::notify_all_at_thread_exit(condition_variable* cv, mutex* m) {
  notify_at_exit.emplace_back(cv, m);
}

externally_launched_thread::externally_launched_thread() { interruptible = false; }

externally_launched_thread::~externally_launched_thread() = default;

void externally_launched_thread::run() {}

void add_thread_exit_function(thread_exit_function_base* func) {
  thread_data_base& record = current_or_new_thread_data();
  record.exit_callbacks = new exit_action_node{func, record.exit_callbacks};
}

void* get_tss_data(const void* key) {
  thread_data_base* record = current_record;
  if (record == nullptr) return nullptr;
  const auto it = record->tss_map.find(key);
  return it == record->tss_map.end() ? nullptr : it->second.value;
}

void set_tss_data(const void* key, tss_entry::caller_function caller,
                  tss_entry::cleanup_function cleanup, void* value, bool cleanup_existing) {
  thread_data_base* record = current_record;
  if (record != nullptr) {
    const auto it = record->tss_map.find(key);
    if (it != record->tss_map.end()) {
      const tss_entry old = it->second;
      if (cleanup == nullptr && value == nullptr) {
        record->tss_map.erase(it);
      } else {
        it->second = tss_entry{caller, cleanup, value};
      }
      if (cleanup_existing && old.cleanup != nullptr && old.value != nullptr) {
        old.caller(old.cleanup, old.value);
      }
      return;
    }
  }
  if (cleanup == nullptr && value == nullptr) return;
  current_or_new_thread_data().tss_map[key] = tss_entry{caller, cleanup, value};
}

void make_ready_at_thread_exit(std::shared_ptr<shared_state_base> state) {
  current_or_new_thread_data().ready_at_exit.push_back(std::move(state));
}

}  // namespace detail

void notify_all_at_thread_exit(condition_variable& cv, unique_lock<mutex> lock) {
  if (!lock.owns_lock()) {
    throw_wrapped(lock_error(EPERM, "quarn unique_lock doesn't own the mutex"));
  }
  detail::thread_data_base& record = detail::current_or_new_thread_data();
  record.notify_all_at_thread_exit(&cv, lock.mutex());
  lock.release();
}

}  // namespace quarn
