// The detail of "input stream error": what was read and where, then why.
#include <quarn/archive/archive_exception.hpp>
#include <quarn/archive/detail/input_error.hpp>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <type_traits>

namespace quarn {
namespace archive {
namespace detail {
namespace {

// Of what was found, this many characters are shown.
constexpr std::size_t shown_characters = 16;

std::string offset_text(const input_place& place, std::size_t offset) {
  return (place.wide ? "character " : "byte ") + std::to_string(offset);
}

[[noreturn]] void raise(const input_place& place, const std::string& cause) {
  const std::string where = std::string(place.what) + " at " + offset_text(place, place.offset);
  throw archive_exception(archive_exception::ex_input_stream_error, where.c_str(), cause.c_str());
}

// Printable ASCII as it is; other bytes as \xNN, other wide characters as \uNNNN or
// \UNNNNNNNN.
std::string escaped(std::uint32_t code, bool wide) {
  char text[16];
  if (code >= 0x20 && code < 0x7f) {
    text[0] = static_cast<char>(code);
    text[1] = '\0';
  } else if (!wide || code < 0x80) {
    std::snprintf(text, sizeof text, "\\x%02x", static_cast<unsigned int>(code));
  } else {
    std::snprintf(text, sizeof text, code > 0xffff ? "\\U%08x" : "\\u%04x",
                  static_cast<unsigned int>(code));
  }
  return text;
}

template <class Char>
[[noreturn]] void refuse(const input_place& place, const Char* found, std::size_t length,
                         const char* problem) {
  std::string cause = "found \"";
  for (std::size_t i = 0; i < std::min(length, shown_characters); ++i) {
    const auto code = static_cast<std::uint32_t>(static_cast<std::make_unsigned_t<Char>>(found[i]));
    cause += escaped(code, sizeof(Char) > 1);
  }
  cause += length > shown_characters ? "\"..." : "\"";
  if (problem != nullptr) cause.append(", ").append(problem);
  raise(place, cause);
}

}  // namespace

void throw_input_ended(const input_place& place, std::size_t end) {
  if (end == 0) raise(place, "the input is empty");
  if (end == place.offset) raise(place, "the input ends there");
  raise(place, "the input ends at " + offset_text(place, end));
}

void throw_stream_failed(const input_place& place) {
  // A stream that fails before the archive has read anything is most often a file that
  // could not be opened.
  raise(place,
        place.offset == 0 ? "the stream has failed (file not open?)" : "the stream has failed");
}

void throw_input_refused(const input_place& place, const char* found, std::size_t length,
                         const char* problem) {
  refuse(place, found, length, problem);
}

void throw_input_refused(const input_place& place, const wchar_t* found, std::size_t length,
                         const char* problem) {
  refuse(place, found, length, problem);
}

}  // namespace detail
}  // namespace archive
}  // namespace quarn
