// The one error sink of every operation: a failure goes into the caller's error_code, or is
// thrown as filesystem_error with the operation's text and paths when the caller gave none.
#ifndef QUARN_FILESYSTEM_SRC_ERROR_HANDLING_HPP
#define QUARN_FILESYSTEM_SRC_ERROR_HANDLING_HPP

#include <quarn/filesystem/exception.hpp>

namespace quarn {
namespace filesystem {
namespace detail {

inline system::error_code system_code(int value) noexcept {
  return system::error_code(value, system::system_category());
}
inline system::error_code generic_code(int value) noexcept {
  return system::error_code(value, system::generic_category());
}

// Whether the caller's code, if any, holds a failure.
inline bool failed(const system::error_code* ec) noexcept { return ec && ec->failed(); }

// Operations clear the caller's code on entry.
inline void clear_error(system::error_code* ec) noexcept {
  if (ec) ec->clear();
}

void emit_error(const system::error_code& code, system::error_code* ec, const char* what);
void emit_error(const system::error_code& code, const path& p, system::error_code* ec,
                const char* what);
void emit_error(const system::error_code& code, const path& p1, const path& p2,
                system::error_code* ec, const char* what);

// The same for an errno value, which is reported in the system category.
inline void emit_error(int value, system::error_code* ec, const char* what) {
  emit_error(system_code(value), ec, what);
}
inline void emit_error(int value, const path& p, system::error_code* ec, const char* what) {
  emit_error(system_code(value), p, ec, what);
}
inline void emit_error(int value, const path& p1, const path& p2, system::error_code* ec,
                       const char* what) {
  emit_error(system_code(value), p1, p2, ec, what);
}

}  // namespace detail
}  // namespace filesystem
}  // namespace quarn

#endif
