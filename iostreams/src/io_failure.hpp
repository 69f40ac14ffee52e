// Building and throwing the stream library's std::ios_base::failure exceptions.
#ifndef QUARN_IOSTREAMS_SRC_IO_FAILURE_HPP
#define QUARN_IOSTREAMS_SRC_IO_FAILURE_HPP

#include <ios>
#include <string>

namespace quarn {
namespace iostreams {
namespace detail {

// The stream error code every failure of the library carries.
inline std::error_code stream_error_code() { return std::make_error_code(std::io_errc::stream); }

// message + ": " + the text of the current errno (empty when errno is 0).
std::ios_base::failure make_io_failure(const std::string& message);

// Throw wrapped: an operating-system failure (make_io_failure) or a usage error (bare text).
[[noreturn]] void throw_system_failure(const char* message);
[[noreturn]] void throw_usage_failure(const char* message);

}  // namespace detail
}  // namespace iostreams
}  // namespace quarn

#endif
