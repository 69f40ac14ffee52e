// Conversion of categories, codes and conditions to their standard counterparts.
//
// Every user of error codes compiles this, not only those who convert: comparing a code that
// wraps a std::error_code with a condition converts the condition. So the adapter's one-time
// construction is locked with the POSIX mutex that std::mutex wraps, without <mutex>, which
// would add a third to the preprocessed size of every file that uses error codes.
#ifndef QUARN_SYSTEM_DETAIL_STD_CATEGORY_HPP
#define QUARN_SYSTEM_DETAIL_STD_CATEGORY_HPP

#include <quarn/system/detail/error_category_impl.hpp>

#include <pthread.h>

namespace quarn {
namespace system {
namespace detail {

// A std::error_category that forwards to one of our categories. (Inside it, the unqualified
// name error_category means the standard base, hence the qualified names.) Built in place inside the
// category it stands for, on the first conversion, and never destroyed.
class QUARN_SYMBOL_VISIBLE std_category final : public std::error_category {
 public:
  explicit std_category(const system::error_category* category) noexcept : category_(category) {}

  const error_category& category() const noexcept { return *category_; }

  const char* name() const noexcept override { return category_->name(); }

  std::error_condition default_error_condition(int ev) const noexcept override {
    const system::error_condition condition = category_->default_error_condition(ev);
    return std::error_condition(condition.value(), condition.category());
  }

  bool equivalent(int code, const std::error_condition& condition) const noexcept override {
    if (const system::error_category* mapped = counterpart(condition.category()))
      return category_->equivalent(code, system::error_condition(condition.value(), *mapped));
    return default_error_condition(code) == condition;
  }

  bool equivalent(const std::error_code& code, int condition) const noexcept override {
    if (const system::error_category* mapped = counterpart(code.category()))
      return category_->equivalent(system::error_code(code.value(), *mapped), condition);
    if (category_->id() == generic_category_id)
      return std::generic_category().equivalent(code, condition);
    return false;
  }

  std::string message(int ev) const override { return category_->message(ev); }

 private:
  // Our category that a standard one stands for, or null when there is none.
  const system::error_category* counterpart(const std::error_category& other) const noexcept {
    if (&other == this) return category_;
    if (&other == &std::generic_category()) return &generic_category();
    if (const auto* adapter = dynamic_cast<const std_category*>(&other)) return adapter->category_;
    return nullptr;
  }

  const system::error_category* category_;
};

}  // namespace detail

inline error_category::operator const std::error_category&() const {
  if (id_ == detail::system_category_id) return std::system_category();
  if (id_ == detail::generic_category_id) return std::generic_category();
  return init_stdcat();
}

inline const std::error_category& error_category::init_stdcat() const {
  static_assert(sizeof(stdcat_) >= sizeof(detail::std_category), "adapter storage too small");
  static_assert(alignof(void*) >= alignof(detail::std_category), "adapter storage misaligned");
  if (stdcat_ready_.load() == 0) {
    // Constant-initialised, so taking it needs no guard of its own; nothing between lock and
    // unlock can throw.
    static pthread_mutex_t mx_ = PTHREAD_MUTEX_INITIALIZER;
    if (const int error = ::pthread_mutex_lock(&mx_))
      throw std::system_error(error, std::generic_category());
    if (stdcat_ready_.load() == 0) {
      ::new (static_cast<void*>(stdcat_)) detail::std_category(this);
      stdcat_ready_.store(1);
    }
    ::pthread_mutex_unlock(&mx_);
  }
  return *std::launder(reinterpret_cast<const detail::std_category*>(stdcat_));
}

inline error_condition::operator std::error_condition() const {
  return std::error_condition(value_, category());
}

inline error_code::operator std::error_code() const {
  if (state_ == 0) return std::error_code(0, std::system_category());
  if (state_ == 1) return std_code();
  return std::error_code(own_.value, *own_.category);
}

}  // namespace system
}  // namespace quarn

#endif
