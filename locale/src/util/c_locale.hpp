// The C library's own locale objects, for the calls that read the calling thread's locale
// (strftime, localeconv, iconv's transliteration): a c_locale owns one, and a
// thread_locale_scope makes one the calling thread's locale until the scope ends, also when
// the work inside it throws.
#ifndef QUARN_LOCALE_SRC_UTIL_C_LOCALE_HPP
#define QUARN_LOCALE_SRC_UTIL_C_LOCALE_HPP

#include <locale.h>

#include <string>

namespace quarn {
namespace locale {
namespace util {

class c_locale {
 public:
  // The C library's locale `name` for the categories of `mask` (LC_ALL_MASK, LC_CTYPE_MASK);
  // empty when the C library has no such locale.
  c_locale(int mask, const std::string& name) noexcept;
  c_locale(c_locale&& other) noexcept : handle_(other.handle_) { other.handle_ = nullptr; }
  c_locale(const c_locale&) = delete;
  c_locale& operator=(const c_locale&) = delete;
  c_locale& operator=(c_locale&&) = delete;
  ~c_locale();

  explicit operator bool() const noexcept { return handle_ != nullptr; }
  locale_t get() const noexcept { return handle_; }

 private:
  locale_t handle_;
};

class thread_locale_scope {
 public:
  // An empty c_locale leaves the thread's locale as it is.
  explicit thread_locale_scope(const c_locale& loc) noexcept
      : previous_(loc ? uselocale(loc.get()) : nullptr) {}
  thread_locale_scope(const thread_locale_scope&) = delete;
  thread_locale_scope& operator=(const thread_locale_scope&) = delete;
  ~thread_locale_scope() {
    if (previous_ != nullptr) uselocale(previous_);
  }

 private:
  locale_t previous_;
};

}  // namespace util
}  // namespace locale
}  // namespace quarn

#endif
