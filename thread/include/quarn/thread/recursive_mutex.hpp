// A mutex that its owner may lock again; each lock needs its unlock.
#ifndef QUARN_THREAD_RECURSIVE_MUTEX_HPP
#define QUARN_THREAD_RECURSIVE_MUTEX_HPP

#include <quarn/thread/mutex.hpp>

#include <pthread.h>

namespace quarn {

// Wraps a pthread mutex of recursive type and leaves the owner and lock count to the platform.
// Lock, unlock and destroy calls are repeated while they return EINTR; a lock() that fails
// otherwise throws, while try_lock() just returns false.
class recursive_mutex {
 public:
  using native_handle_type = pthread_mutex_t*;

  recursive_mutex() {
    pthread_mutexattr_t attributes;
    int result = pthread_mutexattr_init(&attributes);
    if (result == 0) {
      // The default type need not let the owner lock again, which could deadlock or fail.
      pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
      result = pthread_mutex_init(&native_, &attributes);
      // An initialised mutex no longer depends on its attributes, so they can go at once, whether
      // or not the init succeeded.
      pthread_mutexattr_destroy(&attributes);
    }
    if (result != 0) {
      throw_wrapped(thread_resource_error(
          result, "quarn:: recursive_mutex constructor failed in pthread_mutex_init"));
    }
  }
  recursive_mutex(const recursive_mutex&) = delete;
  recursive_mutex& operator=(const recursive_mutex&) = delete;
  ~recursive_mutex() {
    while (pthread_mutex_destroy(&native_) == EINTR) {
    }
  }

  void lock() {
    int result;
    do {
      result = pthread_mutex_lock(&native_);
    } while (result == EINTR);
    // One such result is EAGAIN, when the recursion count is at its maximum.
    if (result != 0) {
      throw_wrapped(lock_error(result, "quarn: recursive_mutex lock failed in pthread_mutex_lock"));
    }
  }
  bool try_lock() noexcept {
    int result;
    do {
      result = pthread_mutex_trylock(&native_);
    } while (result == EINTR);
    return result == 0;
  }
  void unlock() noexcept {
    while (pthread_mutex_unlock(&native_) == EINTR) {
    }
  }
  native_handle_type native_handle() noexcept { return &native_; }

 private:
  pthread_mutex_t native_;
};

}  // namespace quarn

#endif
