// The error sink of operations that report through an error_code& out-parameter: a failure is
// stored in the caller's code, or thrown as a wrapped system_error when the caller passed
// throw_sentinel(); success clears the caller's code.
#ifndef QUARN_SYSTEM_DETAIL_REPORT_ERROR_HPP
#define QUARN_SYSTEM_DETAIL_REPORT_ERROR_HPP

#include <quarn/system/system_error.hpp>
#include <quarn/throw_exception.hpp>

namespace quarn {
namespace system {
namespace detail {

inline void report_system_error(error_code& ec, int value, const char* operation) {
  if (is_throw_sentinel(ec)) throw_wrapped(system_error(value, system_category(), operation));
  ec.assign(value, system_category());
}

inline void report_success(error_code& ec) noexcept {
  if (!is_throw_sentinel(ec)) ec.clear();
}

}  // namespace detail
}  // namespace system
}  // namespace quarn

#endif
