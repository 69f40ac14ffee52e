// The stream library's failures: std::ios_base::failure with the stream error code, thrown
// wrapped. One that stands for a failed system call names what failed, the system's reason
// with its number, and the object, a file name or a descriptor:
//
//   failed opening file: No such file or directory [system:2]: "report.txt"
#ifndef QUARN_IOSTREAMS_DETAIL_IO_FAILURE_HPP
#define QUARN_IOSTREAMS_DETAIL_IO_FAILURE_HPP

#include <cstring>
#include <ios>
#include <quarn/throw_exception.hpp>
#include <string>
#include <system_error>

namespace quarn {
namespace iostreams {
namespace detail {

// The code every failure of the library carries.
inline std::error_code stream_error_code() { return std::make_error_code(std::io_errc::stream); }

// What the codecs' errors say when their input stops in the middle of the compressed data.
constexpr const char* truncated_input = "unexpected end of compressed data";

// A file name as failures show it.
inline std::string quoted(const std::string& name) { return '"' + name + '"'; }

// message, ": ", the system's text for error and its number (nothing for 0), then ": " and the
// object when there is one.
inline std::string system_failure_text(const std::string& message, int error,
                                       const std::string& object) {
  std::string text = message + ": ";
  if (error != 0)
    text += std::string(std::strerror(error)) + " [system:" + std::to_string(error) + "]";
  if (!object.empty()) text += (error != 0 ? ": " : "") + object;
  return text;
}

[[noreturn]] inline void throw_system_failure(const std::string& message, int error,
                                              const std::string& object) {
  throw_wrapped(
      std::ios_base::failure(system_failure_text(message, error, object), stream_error_code()));
}

}  // namespace detail
}  // namespace iostreams
}  // namespace quarn

#endif
