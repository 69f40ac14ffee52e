/*
 * Composes the message texts for stream failures and throws the system and usage ones.
 */
#include "io_failure.hpp"

#include <cerrno>

namespace quarn {
namespace iostreams {
namespace detail {

// Reads errno on entry, so a caller that cleans up first must save and restore it.
void throw_system_failure(const char* message, const std::string& object) {
  throw_system_failure(std::string(message), errno, object);
}

void throw_usage_failure(const char* message) {
  throw_wrapped(std::ios_base::failure(message, stream_error_code()), QUARN_CURRENT_LOCATION);
}

std::string descriptor_name(int handle) { return "descriptor " + std::to_string(handle); }

// An empty cause drops the colon as well: "zlib error" with code -3 becomes "zlib error
// [zlib:-3]".
std::string codec_failure_text(const std::string& fixed_text, const std::string& cause,
                               const char* codec, long long code) {
  std::string text = fixed_text;
  if (!cause.empty()) text += ": " + cause;
  return text + " [" + codec + ":" + std::to_string(code) + "]";
}

std::string parameter_cause(const char* name, long long value, long long low, long long high) {
  return "invalid parameter: " + std::string(name) + " " + std::to_string(value) + ", allowed " +
         std::to_string(low) + " to " + std::to_string(high);
}

}  // namespace detail
}  // namespace iostreams
}  // namespace quarn
