// A pointer with one value per thread. A thread's value is cleaned up when the thread ends
// (deleted, or passed to the cleanup function given at construction), also in threads that
// quarn::thread did not start; with a null cleanup function values are left alone.
//
//   quarn::thread_specific_ptr<std::string> scratch;
//   if (!scratch.get()) scratch.reset(new std::string);
//   scratch->append("...");
#ifndef QUARN_THREAD_TSS_HPP
#define QUARN_THREAD_TSS_HPP

#include <quarn/thread/detail/thread_data.hpp>

namespace quarn {

template <class T>
class thread_specific_ptr {
 public:
  using element_type = T;

  thread_specific_ptr() noexcept
      : cleanup_(reinterpret_cast<detail::tss_entry::cleanup_function>(&delete_value)) {}
  explicit thread_specific_ptr(void (*cleanup)(T*)) noexcept
      : cleanup_(reinterpret_cast<detail::tss_entry::cleanup_function>(cleanup)) {}
  thread_specific_ptr(const thread_specific_ptr&) = delete;
  thread_specific_ptr& operator=(const thread_specific_ptr&) = delete;

  // Cleans up the calling thread's value; other threads clean theirs when they end.
  ~thread_specific_ptr() { detail::set_tss_data(this, nullptr, nullptr, nullptr, true); }

  T* get() const { return static_cast<T*>(detail::get_tss_data(this)); }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }

  // Hands the value over to the caller; the thread no longer cleans it up.
  T* release() {
    T* value = get();
    if (value != nullptr) detail::set_tss_data(this, &call_cleanup, cleanup_, nullptr, false);
    return value;
  }

  // Replaces the value, cleaning up the old one unless it is the same pointer.
  void reset(T* value = nullptr) {
    if (get() == value) return;
    detail::set_tss_data(this, &call_cleanup, cleanup_, value, true);
  }

 private:
  static void delete_value(T* value) { delete value; }

  static void call_cleanup(detail::tss_entry::cleanup_function cleanup, void* value) {
    reinterpret_cast<void (*)(T*)>(cleanup)(static_cast<T*>(value));
  }

  detail::tss_entry::cleanup_function cleanup_;
};

}  // namespace quarn

#endif
