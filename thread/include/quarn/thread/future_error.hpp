// Errors of futures and promises, in their own error category ("future").
#ifndef QUARN_THREAD_FUTURE_ERROR_HPP
#define QUARN_THREAD_FUTURE_ERROR_HPP

#include <quarn/system/error_code.hpp>
#include <quarn/thread/visibility.hpp>

#include <stdexcept>
#include <string>

namespace quarn {

// Turns one enum value into both forms of a report: make_error_code() pairs it with
// future_category(), and future_error throws that code together with the category's text.
enum class future_errc {
  broken_promise = 1,
  future_already_retrieved = 2,
  promise_already_satisfied = 3,
  no_state = 4,
};

QUARN_THREAD_DECL const system::error_category& future_category() noexcept;

inline system::error_code make_error_code(future_errc e) noexcept {
  return system::error_code(static_cast<int>(e), future_category());
}

class QUARN_SYMBOL_VISIBLE future_error : public std::logic_error {
 public:
  // The text and code_ are both derived from e, so what() and code() describe the same failure.
  explicit future_error(future_errc e)
      : std::logic_error(future_category().message(static_cast<int>(e))),
        code_(make_error_code(e)) {}

  const system::error_code& code() const noexcept { return code_; }

 private:
  system::error_code code_;
};

}  // namespace quarn

#endif
