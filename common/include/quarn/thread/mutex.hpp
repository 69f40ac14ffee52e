// The plain mutex and its locks over the platform's threads. Header-level: every library that
// locks compiles its own copy, and none of it calls into another library.
//
//   quarn::mutex m;
//   {
//     quarn::unique_lock<quarn::mutex> lock(m);
//     ...
//   }
#ifndef QUARN_THREAD_MUTEX_HPP
#define QUARN_THREAD_MUTEX_HPP

#include <quarn/thread/exceptions.hpp>
#include <quarn/throw_exception.hpp>

#include <cerrno>
#include <chrono>
#include <mutex>
#include <utility>

#include <pthread.h>

namespace quarn {

// The standard lock tags, so that code written for std::unique_lock reads the same here.
using std::adopt_lock;
using std::adopt_lock_t;
using std::defer_lock;
using std::defer_lock_t;
using std::try_to_lock;
using std::try_to_lock_t;

// Wraps one pthread mutex and turns failures of construction and locking into exceptions, while
// try_lock, unlock and destruction stay silent. Calls that return EINTR are repeated. It meets the
// interface that unique_lock and lock_guard below rely on, and it must outlive them, since they
// keep only its address or a reference.
class mutex {
 public:
  using native_handle_type = pthread_mutex_t*;

  mutex() {
    // Null attributes select the default mutex type, which gives no promise about a thread locking
    // it again while holding it.
    const int result = pthread_mutex_init(&native_, nullptr);
    if (result != 0) {
      throw_wrapped(
          thread_resource_error(result, "quarn:: mutex constructor failed in pthread_mutex_init"));
    }
  }
  // A pthread mutex is usable only at the address where it was initialised, so it can be neither
  // copied nor moved.
  mutex(const mutex&) = delete;
  mutex& operator=(const mutex&) = delete;

  ~mutex() {
    while (pthread_mutex_destroy(&native_) == EINTR) {
    }
  }

  void lock() {
    int result;
    do {
      result = pthread_mutex_lock(&native_);
    } while (result == EINTR);
    if (result != 0) {
      throw_wrapped(lock_error(result, "quarn: mutex lock failed in pthread_mutex_lock"));
    }
  }

  bool try_lock() noexcept {
    int result;
    do {
      result = pthread_mutex_trylock(&native_);
    } while (result == EINTR);
    // A busy mutex and any other error both come back as false.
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

// Owns a lock on a mutex for a scope; misuse is reported as lock_error with the generic code.
template <class Mutex>
class unique_lock {
 public:
  using mutex_type = Mutex;

  unique_lock() noexcept = default;
  // The pointer is set before lock() checks it. If locking throws, the destructor does not run, so
  // nothing is unlocked.
  explicit unique_lock(Mutex& m) : mutex_(&m) { lock(); }
  unique_lock(Mutex& m, defer_lock_t) noexcept : mutex_(&m) {}
  // The result is dropped here; the caller must ask owns_lock().
  unique_lock(Mutex& m, try_to_lock_t) : mutex_(&m) { try_lock(); }
  // The calling thread must already hold the mutex, because the destructor will unlock it.
  unique_lock(Mutex& m, adopt_lock_t) noexcept : mutex_(&m), owns_(true) {}
  // For timed mutexes: tries until the time runs out.
  template <class Rep, class Period>
  unique_lock(Mutex& m, const std::chrono::duration<Rep, Period>& d) : mutex_(&m) {
    try_lock_for(d);
  }
  template <class Clock, class Duration>
  unique_lock(Mutex& m, const std::chrono::time_point<Clock, Duration>& t) : mutex_(&m) {
    try_lock_until(t);
  }

  unique_lock(const unique_lock&) = delete;
  unique_lock& operator=(const unique_lock&) = delete;

  unique_lock(unique_lock&& other) noexcept
      : mutex_(std::exchange(other.mutex_, nullptr)), owns_(std::exchange(other.owns_, false)) {}
  unique_lock& operator=(unique_lock&& other) noexcept {
    // Without this test, a self-move would unlock the mutex and then restore owns_ to true,
    // leading to a second unlock later.
    if (this != &other) {
      if (owns_) mutex_->unlock();
      mutex_ = std::exchange(other.mutex_, nullptr);
      owns_ = std::exchange(other.owns_, false);
    }
    return *this;
  }

  ~unique_lock() {
    if (owns_) mutex_->unlock();
  }

  void lock() {
    check_can_lock();
    mutex_->lock();
    // Set only after the mutex is locked, so a throwing lock() leaves owns_ false.
    owns_ = true;
  }

  bool try_lock() {
    check_can_lock();
    owns_ = mutex_->try_lock();
    return owns_;
  }

  // Compiled only when called, so a Mutex without timed locking, such as the one above, works with
  // the rest of the class.
  template <class Rep, class Period>
  bool try_lock_for(const std::chrono::duration<Rep, Period>& d) {
    check_can_lock();
    owns_ = mutex_->try_lock_for(d);
    return owns_;
  }

  template <class Clock, class Duration>
  bool try_lock_until(const std::chrono::time_point<Clock, Duration>& t) {
    check_can_lock();
    owns_ = mutex_->try_lock_until(t);
    return owns_;
  }

  void unlock() {
    if (mutex_ == nullptr) throw_wrapped(lock_error(EPERM, "quarn unique_lock has no mutex"));
    if (!owns_) throw_wrapped(lock_error(EPERM, "quarn unique_lock doesn't own the mutex"));
    mutex_->unlock();
    owns_ = false;
  }

  // Lets go of the mutex without unlocking it.
  Mutex* release() noexcept {
    // If the lock was owned, the caller now has to unlock the returned mutex. The result is null
    // when there was none.
    owns_ = false;
    return std::exchange(mutex_, nullptr);
  }

  void swap(unique_lock& other) noexcept {
    std::swap(mutex_, other.mutex_);
    std::swap(owns_, other.owns_);
  }

  bool owns_lock() const noexcept { return owns_; }
  explicit operator bool() const noexcept { return owns_; }
  Mutex* mutex() const noexcept { return mutex_; }

 private:
  // Looks only at this object's state: a second unique_lock on the same mutex is not noticed here.
  void check_can_lock() const {
    if (mutex_ == nullptr) throw_wrapped(lock_error(EPERM, "quarn unique_lock has no mutex"));
    if (owns_) throw_wrapped(lock_error(EDEADLK, "quarn unique_lock owns already the mutex"));
  }

  Mutex* mutex_ = nullptr;
  // True only while mutex_ is non-null, which lets the destructor and move assignment unlock
  // without a null check.
  bool owns_ = false;
};

template <class Mutex>
void swap(unique_lock<Mutex>& a, unique_lock<Mutex>& b) noexcept {
  // Exchanges pointers and flags only; neither mutex is locked or unlocked.
  a.swap(b);
}

// Locks for exactly one scope.
template <class Mutex>
class lock_guard {
 public:
  using mutex_type = Mutex;

  // If lock() throws, the guard was never constructed and its destructor does not unlock.
  explicit lock_guard(Mutex& m) : mutex_(m) { mutex_.lock(); }
  // The mutex must already be held, since the destructor unlocks unconditionally.
  lock_guard(Mutex& m, adopt_lock_t) noexcept : mutex_(m) {}
  lock_guard(const lock_guard&) = delete;
  lock_guard& operator=(const lock_guard&) = delete;
  ~lock_guard() { mutex_.unlock(); }

 private:
  Mutex& mutex_;
};

}  // namespace quarn

#endif
