// Where quarn::atomic keeps its value: in a lock-free std::atomic when the platform has one
// for the type, otherwise as a plain object guarded by the pool lock of its address.
//
// Every change of the value is sequentially consistent, whatever order the caller asked for:
// a notifier then finds out whether anyone waits with a plain sequentially consistent load
// (see notify in pool_wait.hpp).
#ifndef QUARN_ATOMIC_DETAIL_STORAGE_HPP
#define QUARN_ATOMIC_DETAIL_STORAGE_HPP

#include <atomic>
#include <quarn/atomic/detail/pool_wait.hpp>
#include <type_traits>

namespace quarn {
namespace atomics {
namespace detail {

template <class T, bool LockFree = std::atomic<T>::is_always_lock_free>
class storage {
 public:
  static constexpr bool is_always_lock_free = true;

  constexpr storage() noexcept(std::is_nothrow_default_constructible<T>::value) : value_() {}
  constexpr explicit storage(T desired) noexcept : value_(desired) {}

  const volatile void* address() const noexcept { return &value_; }

  T load(std::memory_order order) const noexcept { return value_.load(order); }
  // A sequentially consistent load while the caller holds the pool entry of address().
  T load_held() const noexcept { return value_.load(); }
  void store(T desired) noexcept { value_.store(desired); }
  T exchange(T desired) noexcept { return value_.exchange(desired); }
  bool compare_exchange_strong(T& expected, T desired) noexcept {
    return value_.compare_exchange_strong(expected, desired);
  }
  bool compare_exchange_weak(T& expected, T desired) noexcept {
    return value_.compare_exchange_weak(expected, desired);
  }
  T fetch_add(T operand) noexcept { return value_.fetch_add(operand); }
  T fetch_sub(T operand) noexcept { return value_.fetch_sub(operand); }

 private:
  std::atomic<T> value_;
};

template <class T>
class storage<T, false> {
 public:
  static constexpr bool is_always_lock_free = false;

  constexpr storage() noexcept(std::is_nothrow_default_constructible<T>::value) : value_() {}
  constexpr explicit storage(T desired) noexcept : value_(desired) {}

  const volatile void* address() const noexcept { return &value_; }

  T load(std::memory_order order) const noexcept {
    const guard held(this, order);
    return value_;
  }
  T load_held() const noexcept { return value_; }
  void store(T desired) noexcept {
    const guard held(this);
    value_ = desired;
  }
  T exchange(T desired) noexcept {
    const guard held(this);
    const T old = value_;
    value_ = desired;
    return old;
  }
  bool compare_exchange_strong(T& expected, T desired) noexcept {
    const guard held(this);
    if (!same_bytes(value_, expected)) {
      expected = value_;
      return false;
    }
    value_ = desired;
    return true;
  }
  bool compare_exchange_weak(T& expected, T desired) noexcept {
    return compare_exchange_strong(expected, desired);
  }
  T fetch_add(T operand) noexcept {
    const guard held(this);
    const T old = value_;
    value_ = static_cast<T>(old + operand);
    return old;
  }
  T fetch_sub(T operand) noexcept {
    const guard held(this);
    const T old = value_;
    value_ = static_cast<T>(old - operand);
    return old;
  }

 private:
  // The lock orders accesses to this object; sequentially consistent operations also take
  // their place in the single order of all such operations through the fences.
  class guard {
   public:
    guard(const storage* owner, std::memory_order order = std::memory_order_seq_cst) noexcept
        : fenced_(order == std::memory_order_seq_cst), held_(owner->address()) {
      if (fenced_) lock_pool::thread_fence();
    }
    ~guard() {
      if (fenced_) lock_pool::thread_fence();
    }
    guard(const guard&) = delete;
    guard& operator=(const guard&) = delete;

   private:
    bool fenced_;
    pool_lock held_;
  };

  T value_;
};

}  // namespace detail
}  // namespace atomics
}  // namespace quarn

#endif
