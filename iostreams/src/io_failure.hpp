// Building and throwing the stream library's std::ios_base::failure exceptions.
#ifndef QUARN_IOSTREAMS_SRC_IO_FAILURE_HPP
#define QUARN_IOSTREAMS_SRC_IO_FAILURE_HPP

#include <quarn/iostreams/detail/io_failure.hpp>
#include <string>

namespace quarn {
namespace iostreams {
namespace detail {

// An operating-system failure: message, the current errno and the object (see
// system_failure_text).
[[noreturn]] void throw_system_failure(const char* message, const std::string& object);
// A usage error: the bare message.
[[noreturn]] void throw_usage_failure(const char* message);

// A descriptor as failures name it, for devices that do not know the file's name.
std::string descriptor_name(int handle);

// The text of a codec's exception: its fixed text, the cause when there is one, and the
// codec's own result code, e.g. "zlib error: invalid block type [zlib:-3]".
std::string codec_failure_text(const std::string& fixed_text, const std::string& cause,
                               const char* codec, long long code);

// The cause of a parameter error: "invalid parameter: level 42, allowed -1 to 9".
std::string parameter_cause(const char* name, long long value, long long low, long long high);

}  // namespace detail
}  // namespace iostreams
}  // namespace quarn

#endif
