// Inline definitions of the category defaults and the error code operations.
#ifndef QUARN_SYSTEM_DETAIL_ERROR_CATEGORY_IMPL_HPP
#define QUARN_SYSTEM_DETAIL_ERROR_CATEGORY_IMPL_HPP

#include <quarn/system/detail/builtin_categories.hpp>

#include <cstdio>

namespace quarn {
namespace system {

// Evaluates error codes: reads a code's value, category and location, builds its text, and
// compares it with other codes and conditions. Most code accessors first test the state word,
// since it decides whether the leading words hold an ordinary code, nothing but defaults, or a
// wrapped std::error_code. Comparison with a condition goes through the two equivalent()
// overloads, one asked of each side's category. A null category pointer in a condition means
// generic throughout, so raw pointers need that reading before they are compared.
inline const error_category& error_condition::category() const noexcept {
  return category_ ? *category_ : generic_category();
}

inline error_condition error_category::default_error_condition(int ev) const noexcept {
  return error_condition(ev, *this);
}

// Maps the code to a condition and compares that with the given one. Either category may be null
// for generic, so a null matches another null or a category whose id is generic. System code 2
// maps to value 2 with a null category, and so equals condition 2 of the generic category.
inline bool error_category::equivalent(int code, const error_condition& condition) const noexcept {
  const error_condition mapped = default_error_condition(code);
  if (mapped.value() != condition.value()) return false;
  const error_category* mapped_category = mapped.raw_category();
  const error_category* condition_category = condition.raw_category();
  if (mapped_category && condition_category) return *mapped_category == *condition_category;
  if (!mapped_category)
    return !condition_category || condition_category->id() == detail::generic_category_id;
  return mapped_category->id() == detail::generic_category_id;
}

inline bool error_category::equivalent(const error_code& code, int condition) const noexcept {
  // A wrapped code has no category pointer in own_, so its state is tested before own_ is read.
  // The value compared here is the folded one.
  if (code.state_ == 1) return id_ == detail::interop_category_id && code.value() == condition;
  if (code.state_ == 0) return condition == 0 && id_ == detail::system_category_id;
  return code.stored_value() == condition && *this == *code.own_.category;
}

inline const char* error_category::message(int ev, char* buffer, std::size_t length) const
    noexcept {
  if (length == 0) return buffer;
  if (length == 1) {
    buffer[0] = 0;
    return buffer;
  }
  // message(int) builds a std::string and may throw, which must not escape a noexcept function.
  // The fallback formats straight into the buffer, and snprintf truncates and terminates both
  // texts within length.
  try {
    std::snprintf(buffer, length, "%s", message(ev).c_str());
  } catch (...) {
    std::snprintf(buffer, length, "No message text available for error %d", ev);
  }
  return buffer;
}

inline error_condition detail::system_error_category::default_error_condition(int ev) const
    noexcept {
  return error_condition(ev, error_condition::generic_by_default());
}

inline int error_code::value() const noexcept {
  if (state_ != 1) return own_.value;
  // A wrapped standard code folds its category's address into the value, so that codes of
  // different standard categories rarely share a value.
  const std::error_code& code = std_code();
  // The remainder is at most 2097142, so the product stays below 2^31. Adding as unsigned makes
  // any overflow wrap instead of being undefined: remainder 5 with code 2 gives 5002.
  const auto folded =
      static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(&code.category()) % 2097143u);
  return static_cast<int>(static_cast<std::uint32_t>(code.value()) + folded * 1000u);
}

inline const error_category& error_code::category() const noexcept {
  if (state_ == 0) return system_category();
  if (state_ == 1) return detail::interop_category();
  return *own_.category;
}

inline std::string error_code::message() const {
  if (state_ == 0) return detail::strerror_text(own_.value);
  if (state_ == 1) return std_code().message();
  return own_.category->message(own_.value);
}

inline const code_location& error_code::location() const noexcept {
  static const code_location unknown;
  // Bit 0 carries the failed flag and is not part of the address, so it must be cleared first: a
  // state of 0x1009 yields address 0x1008.
  if (state_ > 3) return *reinterpret_cast<const code_location*>(state_ & ~std::uintptr_t(1));
  return unknown;
}

inline std::string error_code::code_text() const {
  char number[32];
  if (state_ == 1) {
    // Prints the standard code's own number, not the folded result of value().
    const std::error_code& code = std_code();
    std::snprintf(number, sizeof number, ":%d", code.value());
    return std::string("std:") + code.category().name() + number;
  }
  std::snprintf(number, sizeof number, ":%d", value());
  // A default-constructed code has a null category word, so its name is spelled out here rather
  // than asked of the category.
  return std::string(state_ == 0 ? "system" : own_.category->name()) + number;
}

namespace detail {

inline std::string location_text(const code_location& location) {
  if (location.line == 0) return "(unknown source location)";
  std::string text = location.file_name;
  char number[16];
  std::snprintf(number, sizeof number, ":%lu", static_cast<unsigned long>(location.line));
  text += number;
  if (location.column != 0) {
    std::snprintf(number, sizeof number, ":%lu", static_cast<unsigned long>(location.column));
    text += number;
  }
  if (location.function_name && *location.function_name) {
    text += " in function '";
    text += location.function_name;
    text += '\'';
  }
  return text;
}

}  // namespace detail

inline std::string error_code::full_text() const {
  std::string text = message();
  text += " [";
  text += code_text();
  if (location_known()) {
    text += " at ";
    text += detail::location_text(location());
  }
  text += ']';
  return text;
}

inline bool operator==(const error_code& lhs, const error_code& rhs) noexcept {
  const bool lhs_wrapped = lhs.state_ == 1;
  const bool rhs_wrapped = rhs.state_ == 1;
  // A wrapped code never equals an ordinary one, even when both have the same number and meaning.
  if (lhs_wrapped != rhs_wrapped) return false;
  if (lhs_wrapped) return lhs.std_code() == rhs.std_code();
  return lhs.value() == rhs.value() && lhs.category() == rhs.category();
}

inline bool operator==(const error_code& code, const error_condition& condition) noexcept {
  if (code.state_ == 1) {
    const std::error_code std_code = code.std_code();
    const std::error_condition std_condition = condition;
    // Either category may claim the match, so both are asked, and the second only if the first
    // declines.
    return std_code.category().equivalent(std_code.value(), std_condition) ||
           std_condition.category().equivalent(std_code, std_condition.value());
  }
  return code.category().equivalent(code.value(), condition) ||
         condition.category().equivalent(code, condition.value());
}

}  // namespace system
}  // namespace quarn

#endif
