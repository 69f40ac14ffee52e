// The abstract error category: a name, message texts and the mapping of values to conditions.
#ifndef QUARN_SYSTEM_DETAIL_ERROR_CATEGORY_HPP
#define QUARN_SYSTEM_DETAIL_ERROR_CATEGORY_HPP

#include <quarn/config/visibility.hpp>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <system_error>

namespace quarn {
namespace system {

class error_code;
class error_condition;

namespace detail {

class std_category;

// Identifiers of the built-in categories. The generic and system ids differ only in bit 0, so
// "is this one of the two" is a single compare of id >> 1.
constexpr std::uint64_t generic_category_id = 0xB2AB117A257EDFD0ULL;
constexpr std::uint64_t system_category_id = 0xB2AB117A257EDFD1ULL;
constexpr std::uint64_t interop_category_id = 0xB2AB117A257EDFD2ULL;

constexpr bool is_generic_or_system_id(std::uint64_t id) noexcept {
  return (id >> 1) == (generic_category_id >> 1);
}

}  // namespace detail

// Categories are static objects: never copied, never deleted through this interface (so the
// destructor is protected and not virtual). A category defined with id 0 compares equal only
// to itself; categories with the same non-zero id compare equal even when they are distinct
// objects in different libraries.
class QUARN_SYMBOL_VISIBLE error_category {
 public:
  error_category(const error_category&) = delete;
  error_category& operator=(const error_category&) = delete;

  virtual const char* name() const noexcept = 0;
  inline virtual error_condition default_error_condition(int ev) const noexcept;
  inline virtual bool equivalent(int code, const error_condition& condition) const noexcept;
  inline virtual bool equivalent(const error_code& code, int condition) const noexcept;
  virtual std::string message(int ev) const = 0;
  // Writes the message into buffer (at most length - 1 characters and a terminating NUL) and
  // returns the text; never throws.
  inline virtual const char* message(int ev, char* buffer, std::size_t length) const noexcept;
  virtual bool failed(int ev) const noexcept { return ev != 0; }

  std::uint64_t id() const noexcept { return id_; }

  // The standard category that stands for this one: std::system_category() and
  // std::generic_category() for the two built-in ones, an adapter built once for any other.
  // Visible: the library that converts codes to the standard types exports the conversion.
  QUARN_SYMBOL_VISIBLE operator const std::error_category&() const;

  friend bool operator==(const error_category& lhs, const error_category& rhs) noexcept {
    return rhs.id_ == 0 ? &lhs == &rhs : lhs.id_ == rhs.id_;
  }
  friend bool operator!=(const error_category& lhs, const error_category& rhs) noexcept {
    return !(lhs == rhs);
  }
  // An arbitrary but consistent order, so categories can be map keys. Categories with id 0
  // are ordered by address, compared as integers: a total order even across libraries.
  friend bool operator<(const error_category& lhs, const error_category& rhs) noexcept {
    if (lhs.id_ < rhs.id_) return true;
    if (lhs.id_ > rhs.id_) return false;
    if (rhs.id_ != 0) return false;
    return reinterpret_cast<std::uintptr_t>(&lhs) < reinterpret_cast<std::uintptr_t>(&rhs);
  }

 protected:
  constexpr error_category() noexcept : id_(0), stdcat_(), stdcat_ready_(0) {}
  explicit constexpr error_category(std::uint64_t id) noexcept
      : id_(id), stdcat_(), stdcat_ready_(0) {}
  ~error_category() = default;

 private:
  // Visible, unlike the other inline members: its lock must be one per process, since the
  // adapter it builds lives in a category object that every library shares.
  QUARN_SYMBOL_VISIBLE const std::error_category& init_stdcat() const;

  std::uint64_t id_;
  // Room for one detail::std_category (a virtual-table pointer and a category pointer),
  // constructed in place on the first conversion and never destroyed.
  alignas(void*) mutable unsigned char stdcat_[4 * sizeof(void*)];
  mutable std::atomic<std::uint32_t> stdcat_ready_;
};

}  // namespace system
}  // namespace quarn

#endif
