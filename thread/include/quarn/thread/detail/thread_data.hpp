// The per-thread record that the library keeps for every thread it knows, and the exported
// functions that reach the current thread's record. Thread-function wrappers compiled into
// applications derive from thread_data_base, so its field and virtual-function order is
// part of the library's binary interface.
#ifndef QUARN_THREAD_DETAIL_THREAD_DATA_HPP
#define QUARN_THREAD_DETAIL_THREAD_DATA_HPP

#include <quarn/thread/detail/condition_core.hpp>
#include <quarn/thread/detail/enable_shared_from_this.hpp>
#include <quarn/thread/mutex.hpp>
#include <quarn/thread/visibility.hpp>

#include <map>
#include <memory>
#include <utility>
#include <vector>

#include <pthread.h>

namespace quarn {
namespace detail {

class shared_state_base;

// A callable run when its thread ends.
class QUARN_SYMBOL_VISIBLE thread_exit_function_base {
 public:
  virtual ~thread_exit_function_base() = default;
  virtual void operator()() = 0;
};

struct exit_action_node {
  thread_exit_function_base* func;
  exit_action_node* next;
};

// One thread-specific value: `caller(cleanup, value)` runs the typed cleanup.
struct tss_entry {
  using cleanup_function = void (*)(void*);
  using caller_function = void (*)(cleanup_function, void*);

  caller_function caller;
  cleanup_function cleanup;
  void* value;
};

class QUARN_THREAD_DECL thread_data_base : public enable_shared_from_this<thread_data_base> {
 public:
  thread_data_base();
  thread_data_base(const thread_data_base&) = delete;
  thread_data_base& operator=(const thread_data_base&) = delete;
  virtual ~thread_data_base();

  // The thread function.
  virtual void run() = 0;
  virtual void notify_all_at_thread_exit(condition_variable* cv, mutex* m);

  std::shared_ptr<thread_data_base> keep_alive;
  pthread_t handle;
  mutex record_mutex;
  condition_variable finished_condition;
  bool finished;
  bool claimed;
  bool claim_completed;
  exit_action_node* exit_callbacks;
  std::map<const void*, tss_entry> tss_map;
  pthread_mutex_t* waiting_mutex;
  pthread_cond_t* waiting_cond;
  std::vector<std::pair<condition_variable*, mutex*>> notify_at_exit;
  std::vector<std::shared_ptr<shared_state_base>> ready_at_exit;
  bool interruptible;
  bool interrupt_pending;
};

// The record of a thread that the library did not start (the main thread, a thread started
// by other code), made when that thread first registers something to run at its end.
class QUARN_THREAD_DECL externally_launched_thread : public thread_data_base {
 public:
  externally_launched_thread();
  ~externally_launched_thread() override;
  void run() override;
};

// The current thread's record, or null.
QUARN_THREAD_DECL thread_data_base* get_current_thread_data();
// Takes ownership of `func` and runs it when the current thread ends (newest first).
QUARN_THREAD_DECL void add_thread_exit_function(thread_exit_function_base* func);
QUARN_THREAD_DECL void* get_tss_data(const void* key);
QUARN_THREAD_DECL void set_tss_data(const void* key, tss_entry::caller_function caller,
                                    tss_entry::cleanup_function cleanup, void* value,
                                    bool cleanup_existing);
QUARN_THREAD_DECL void make_ready_at_thread_exit(std::shared_ptr<shared_state_base> state);

}  // namespace detail

// Unlocks the lock's mutex and notifies cv when the current thread ends; until then the mutex
// stays locked.
QUARN_THREAD_DECL void notify_all_at_thread_exit(condition_variable& cv, unique_lock<mutex> lock);

}  // namespace quarn

#endif
