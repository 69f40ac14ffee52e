// A string of either character type behind one type: the strftime pattern a stream carries is
// set through a narrow or a wide stream and read back with the stream's own character type.
#ifndef QUARN_LOCALE_DETAIL_ANY_STRING_HPP
#define QUARN_LOCALE_DETAIL_ANY_STRING_HPP

#include <memory>
#include <quarn/core/string_view.hpp>
#include <string>
#include <type_traits>
#include <typeinfo>

namespace quarn {
namespace locale {
namespace detail {

class any_string {
  // Told apart by a number rather than by RTTI, which need not match across shared objects.
  template <class Char>
  static constexpr int kind_of() {
    return std::is_same<Char, char>::value       ? 1
           : std::is_same<Char, wchar_t>::value  ? 2
           : std::is_same<Char, char16_t>::value ? 3
                                                  : 4;
  }
  struct base {
    virtual ~base() = default;
    virtual base* clone() const = 0;
    virtual int kind() const = 0;
  };
  template <class Char>
  struct impl : base {
    explicit impl(std::basic_string<Char> v) : value(std::move(v)) {}
    impl* clone() const override { return new impl(*this); }
    int kind() const override { return kind_of<Char>(); }
    std::basic_string<Char> value;
  };

 public:
  any_string() = default;
  any_string(const any_string& other) : s_(other.s_ ? other.s_->clone() : nullptr) {}
  any_string(any_string&&) noexcept = default;
  any_string& operator=(any_string other) noexcept {
    s_.swap(other.s_);
    return *this;
  }

  template <class Char>
  void set(core::basic_string_view<Char> s) {
    s_.reset(new impl<Char>(std::basic_string<Char>(s.data(), s.size())));
  }

  // Throws std::bad_cast when nothing, or a string of the other character type, was set.
  template <class Char>
  std::basic_string<Char> get() const {
    if (!s_ || s_->kind() != kind_of<Char>()) throw std::bad_cast();
    return static_cast<const impl<Char>*>(s_.get())->value;
  }

 private:
  std::unique_ptr<base> s_;
};

}  // namespace detail
}  // namespace locale
}  // namespace quarn

#endif
