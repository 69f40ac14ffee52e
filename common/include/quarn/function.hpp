// quarn::function: a copyable holder of any callable with a given signature.
//
//   quarn::function<int(int)> twice = [](int x) { return 2 * x; };
//   twice(4);                       // 8
//   quarn::function<int(int)>()(4); // throws quarn::bad_function_call
//
// Unlike std::function, calling an empty wrapper throws quarn::bad_function_call through the
// exception wrapper, with the text "call to empty quarn::function".
#ifndef QUARN_FUNCTION_HPP
#define QUARN_FUNCTION_HPP

#include <quarn/config/visibility.hpp>
#include <quarn/throw_exception.hpp>

#include <cstddef>
#include <functional>
#include <stdexcept>
#include <type_traits>
#include <utility>

namespace quarn {

class QUARN_SYMBOL_VISIBLE bad_function_call : public std::runtime_error {
 public:
  bad_function_call() : std::runtime_error("call to empty quarn::function") {}
};

template <class Signature>
class function;

template <class R, class... Args>
class function<R(Args...)> {
 public:
  function() noexcept = default;
  function(std::nullptr_t) noexcept {}

  template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, function> &&
                                              std::is_invocable_r_v<R, F&, Args...>>>
  function(F f) : target_(std::move(f)) {}

  explicit operator bool() const noexcept { return static_cast<bool>(target_); }

  R operator()(Args... args) const {
    if (!target_) throw_wrapped(bad_function_call());
    return target_(std::forward<Args>(args)...);
  }

 private:
  std::function<R(Args...)> target_;
};

// The name under which the library's interfaces take callables.
template <class Signature>
using function_n = function<Signature>;

}  // namespace quarn

#endif
