#include "io_failure.hpp"

#include <cerrno>
#include <cstring>
#include <quarn/throw_exception.hpp>

namespace quarn {
namespace iostreams {
namespace detail {

std::ios_base::failure make_io_failure(const std::string& message) {
  const int value = errno;
  return std::ios_base::failure(message + ": " + (value == 0 ? "" : std::strerror(value)),
                                stream_error_code());
}

void throw_system_failure(const char* message) {
  throw_wrapped(make_io_failure(message), QUARN_CURRENT_LOCATION);
}

void throw_usage_failure(const char* message) {
  throw_wrapped(std::ios_base::failure(message, stream_error_code()), QUARN_CURRENT_LOCATION);
}

}  // namespace detail
}  // namespace iostreams
}  // namespace quarn
