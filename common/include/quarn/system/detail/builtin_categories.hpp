// The three built-in categories. Each has one process-wide instance, constant-initialised and
// emitted with vague linkage so that every library of a process binds to the same object.
#ifndef QUARN_SYSTEM_DETAIL_BUILTIN_CATEGORIES_HPP
#define QUARN_SYSTEM_DETAIL_BUILTIN_CATEGORIES_HPP

#include <quarn/system/detail/error_code.hpp>

#include <cstdio>
#include <cstring>

namespace quarn {
namespace system {
namespace detail {

inline const char* strerror_text(int ev) noexcept {
  const char* text = std::strerror(ev);
  return text ? text : "Unknown error";
}

// Shared by the generic and system categories.
class QUARN_SYMBOL_VISIBLE errno_category_base : public error_category {
 public:
  std::string message(int ev) const override { return strerror_text(ev); }
  const char* message(int ev, char* buffer, std::size_t length) const noexcept override {
    if (length == 0) return buffer;
    if (length == 1) {
      buffer[0] = 0;
      return buffer;
    }
    const char* text = std::strerror(ev);
    if (text == nullptr) return "Unknown error";
    const std::size_t copied = ::strnlen(text, length - 1);
    std::memcpy(buffer, text, copied);
    buffer[copied] = 0;
    return buffer;
  }

 protected:
  using error_category::error_category;
};

class QUARN_SYMBOL_VISIBLE generic_error_category final : public errno_category_base {
 public:
  constexpr generic_error_category() noexcept : errno_category_base(generic_category_id) {}
  const char* name() const noexcept override { return "generic"; }
};

class QUARN_SYMBOL_VISIBLE system_error_category final : public errno_category_base {
 public:
  constexpr system_error_category() noexcept : errno_category_base(system_category_id) {}
  const char* name() const noexcept override { return "system"; }
  // Every system value maps to the generic condition with the same number.
  inline error_condition default_error_condition(int ev) const noexcept override;
};

// Stands for a wrapped standard category that has no counterpart here.
class QUARN_SYMBOL_VISIBLE interop_error_category final : public error_category {
 public:
  constexpr interop_error_category() noexcept : error_category(interop_category_id) {}
  const char* name() const noexcept override { return "std:unknown"; }
  std::string message(int ev) const override {
    char buffer[48];
    return message(ev, buffer, sizeof buffer);
  }
  const char* message(int ev, char* buffer, std::size_t length) const noexcept override {
    std::snprintf(buffer, length, "Unknown interop error %d", ev);
    return buffer;
  }
};

template <class T>
struct QUARN_SYMBOL_VISIBLE generic_cat_holder {
  static generic_error_category instance;
};
template <class T>
generic_error_category generic_cat_holder<T>::instance;

template <class T>
struct QUARN_SYMBOL_VISIBLE system_cat_holder {
  static system_error_category instance;
};
template <class T>
system_error_category system_cat_holder<T>::instance;

template <class T>
struct QUARN_SYMBOL_VISIBLE interop_cat_holder {
  static interop_error_category instance;
};
template <class T>
interop_error_category interop_cat_holder<T>::instance;

inline const error_category& interop_category() noexcept {
  return interop_cat_holder<void>::instance;
}

}  // namespace detail

inline const error_category& generic_category() noexcept {
  return detail::generic_cat_holder<void>::instance;
}
inline const error_category& system_category() noexcept {
  return detail::system_cat_holder<void>::instance;
}

}  // namespace system
}  // namespace quarn

#endif
