// A portable error condition: a value and a category, compared against codes.
#ifndef QUARN_SYSTEM_DETAIL_ERROR_CONDITION_HPP
#define QUARN_SYSTEM_DETAIL_ERROR_CONDITION_HPP

#include <quarn/system/detail/error_category.hpp>

namespace quarn {
namespace system {
namespace detail {
class system_error_category;
}

class QUARN_SYMBOL_VISIBLE error_condition {
 public:
  constexpr error_condition() noexcept : value_(0), category_(nullptr) {}
  constexpr error_condition(int value, const error_category& category) noexcept
      : value_(value), category_(&category) {}

  void assign(int value, const error_category& category) noexcept {
    value_ = value;
    category_ = &category;
  }
  void clear() noexcept { *this = error_condition(); }

  int value() const noexcept { return value_; }
  // A condition built without a category stands for the generic category.
  inline const error_category& category() const noexcept;
  std::string message() const { return category().message(value_); }
  bool failed() const noexcept { return value_ != 0; }
  explicit operator bool() const noexcept { return failed(); }

  inline operator std::error_condition() const;

  friend bool operator==(const error_condition& lhs, const error_condition& rhs) noexcept {
    return lhs.value_ == rhs.value_ && lhs.category() == rhs.category();
  }
  friend bool operator!=(const error_condition& lhs, const error_condition& rhs) noexcept {
    return !(lhs == rhs);
  }

 private:
  friend class error_category;
  friend class detail::system_error_category;

  // A condition whose category is left null, which stands for "generic".
  struct generic_by_default {};
  constexpr error_condition(int value, generic_by_default) noexcept
      : value_(value), category_(nullptr) {}
  // The stored category pointer, null for "generic" as the system category produces it.
  const error_category* raw_category() const noexcept { return category_; }

  int value_;
  const error_category* category_;
};

}  // namespace system
}  // namespace quarn

#endif
