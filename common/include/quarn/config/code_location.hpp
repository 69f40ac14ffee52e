// A source position recorded by a throw site or carried by an error code.
#ifndef QUARN_CONFIG_CODE_LOCATION_HPP
#define QUARN_CONFIG_CODE_LOCATION_HPP

#include <cstdint>

namespace quarn {

// Static data: codes and exceptions point to a code_location, never own one. A line of 0
// means the position is unknown.
struct code_location {
  const char* file_name = "";
  const char* function_name = "";
  std::uint32_t line = 0;
  std::uint32_t column = 0;
};

}  // namespace quarn

#if defined(__has_builtin)
#  if __has_builtin(__builtin_COLUMN)
#    define QUARN_DETAIL_COLUMN static_cast<std::uint32_t>(__builtin_COLUMN())
#  endif
#endif
#if !defined(QUARN_DETAIL_COLUMN)
#  define QUARN_DETAIL_COLUMN 0u
#endif

// The position where the macro is written: file, enclosing function, line and, where the
// compiler tells it, column.
#if defined(__GNUC__) || defined(__clang__)
#  define QUARN_CURRENT_LOCATION                                                     \
    ::quarn::code_location {                                                         \
      __FILE__, __builtin_FUNCTION(), static_cast<std::uint32_t>(__LINE__), QUARN_DETAIL_COLUMN \
    }
#else
#  define QUARN_CURRENT_LOCATION ::quarn::code_location{__FILE__, "", __LINE__, 0}
#endif

#endif
