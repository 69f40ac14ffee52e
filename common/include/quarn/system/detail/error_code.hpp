// The error code value type: three machine words, trivially copyable, owning nothing.
#ifndef QUARN_SYSTEM_DETAIL_ERROR_CODE_HPP
#define QUARN_SYSTEM_DETAIL_ERROR_CODE_HPP

#include <quarn/config/code_location.hpp>
#include <quarn/system/detail/error_condition.hpp>

#include <cstring>
#include <new>

namespace quarn {
namespace system {

// The words are: the value, the category pointer, and a state word:
//   0      default-constructed (value 0, system category, category word null);
//   1      the first two words hold a wrapped std::error_code;
//   2, 3   an ordinary code, bit 0 caching failed();
//   > 3    the address of a static code_location, bit 0 caching failed().
class QUARN_SYMBOL_VISIBLE error_code {
 public:
  constexpr error_code() noexcept : own_{0, nullptr}, state_(0) {}
  error_code(int value, const error_category& category) noexcept { assign(value, category); }
  error_code(int value, const error_category& category, const code_location* location) noexcept {
    assign(value, category, location);
  }
  // Wraps a standard code as it is; value() then folds the standard category into the value.
  explicit error_code(const std::error_code& code) noexcept : own_{0, nullptr}, state_(1) {
    static_assert(sizeof(std::error_code) <= sizeof(own_words), "std::error_code must fit");
    ::new (static_cast<void*>(&wrapped_)) std::error_code(code);
  }

  void assign(int value, const error_category& category) noexcept {
    own_ = {value, &category};
    state_ = 2 | failed_bit(value, category);
  }
  void assign(int value, const error_category& category, const code_location* location) noexcept {
    own_ = {value, &category};
    state_ = (location ? reinterpret_cast<std::uintptr_t>(location) : 2) |
             failed_bit(value, category);
  }
  void clear() noexcept { *this = error_code(); }

  inline int value() const noexcept;
  inline const error_category& category() const noexcept;
  bool failed() const noexcept {
    return state_ == 1 ? std_code().value() != 0 : (state_ & 1) != 0;
  }
  explicit operator bool() const noexcept { return failed(); }

  inline std::string message() const;
  // "category:value", e.g. "system:2".
  inline std::string code_text() const;
  // The message, then the code text and any source location in brackets.
  inline std::string full_text() const;

  bool location_known() const noexcept { return state_ > 3; }
  inline const code_location& location() const noexcept;

  // Visible, as the category's conversion is.
  QUARN_SYMBOL_VISIBLE operator std::error_code() const;

  friend bool operator==(const error_code& lhs, const error_code& rhs) noexcept;
  friend bool operator!=(const error_code& lhs, const error_code& rhs) noexcept {
    return !(lhs == rhs);
  }
  friend bool operator==(const error_code& code, const error_condition& condition) noexcept;
  friend bool operator==(const error_condition& condition, const error_code& code) noexcept {
    return code == condition;
  }
  friend bool operator!=(const error_code& code, const error_condition& condition) noexcept {
    return !(code == condition);
  }
  friend bool operator!=(const error_condition& condition, const error_code& code) noexcept {
    return !(code == condition);
  }

 private:
  friend class error_category;

  struct own_words {
    int value;
    const error_category* category;
  };

  static std::uintptr_t failed_bit(int value, const error_category& category) noexcept {
    return detail::is_generic_or_system_id(category.id()) ? value != 0 : category.failed(value);
  }
  const std::error_code& std_code() const noexcept {
    return *std::launder(reinterpret_cast<const std::error_code*>(&wrapped_));
  }
  int stored_value() const noexcept { return own_.value; }

  union {
    own_words own_;
    alignas(own_words) unsigned char wrapped_[sizeof(own_words)];
  };
  std::uintptr_t state_;
};

// Passed as the error_code& of an operation that reports through an out-parameter, asks for
// a thrown exception instead. The reference is bound to a fixed address that is never read
// or written; operations compare addresses.
inline error_code& throw_sentinel() noexcept {
  return *reinterpret_cast<error_code*>(static_cast<std::uintptr_t>(8));
}
inline bool is_throw_sentinel(const error_code& ec) noexcept {
  return &ec == &throw_sentinel();
}

}  // namespace system
}  // namespace quarn

#endif
