// Throwing through the exception wrapper.
//
//   quarn::throw_wrapped(std::out_of_range("index"));
//   ...
//   catch (const std::out_of_range& e) { ... }               // catches the wrapped E
//   catch (const quarn::exception& e) { e.throw_line(); }    // or its throw location
#ifndef QUARN_THROW_EXCEPTION_HPP
#define QUARN_THROW_EXCEPTION_HPP

#include <quarn/config/code_location.hpp>
#include <quarn/exception/exception.hpp>

namespace quarn {

// E extended with a throw location and the ability to be cloned and rethrown.
template <class E>
class QUARN_SYMBOL_VISIBLE wrapexcept final : public exception_detail::clone_base,
                                              public E,
                                              public exception {
 public:
  explicit wrapexcept(const E& e) : E(e) {}
  wrapexcept(const E& e, const code_location& location) : E(e) {
    set_origin(location.function_name, location.file_name, static_cast<int>(location.line),
               static_cast<int>(location.column));
  }
  wrapexcept(const wrapexcept&) = default;
  ~wrapexcept() noexcept override = default;

  // A heap copy with its own deep copy of the attached information.
  const exception_detail::clone_base* make_copy() const override {
    auto* copy = new wrapexcept(*this);
    try {
      copy->copy_info_from(*this);
    } catch (...) {
      delete copy;
      throw;
    }
    return copy;
  }

  // Throws a copy that shares the attached information.
  [[noreturn]] void throw_copy() const override { throw *this; }
};

template <class E>
[[noreturn]] void throw_wrapped(const E& e) {
  throw wrapexcept<E>(e);
}

template <class E>
[[noreturn]] void throw_wrapped(const E& e, const code_location& location) {
  throw wrapexcept<E>(e, location);
}

}  // namespace quarn

#endif
