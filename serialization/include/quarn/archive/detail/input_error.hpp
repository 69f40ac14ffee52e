// "input stream error" from an input archive that cannot read on, with what it was reading
// and where (the offset of the value in the stream's characters, counted from where the
// archive began to read), then why:
//
//   input stream error-string at byte 37-the input ends at byte 38
//   input stream error-int at byte 33-found "x", not a number
//   input stream error-text archive header at character 0-the input is empty
//
// The readers call these only once a read has failed, so the text costs nothing while
// reading goes well.
#ifndef QUARN_ARCHIVE_DETAIL_INPUT_ERROR_HPP
#define QUARN_ARCHIVE_DETAIL_INPUT_ERROR_HPP

#include <quarn/serialization/visibility.hpp>

#include <cstddef>

namespace quarn {
namespace archive {
namespace detail {

// What was being read ("class id", "string", "int", ...) and where it began.
struct input_place {
  const char* what;
  std::size_t offset;
  bool wide;  // the stream's characters are wide: offsets count characters, not bytes
};

template <class Char>
input_place place_of(const char* what, std::size_t offset) noexcept {
  return input_place{what, offset, sizeof(Char) > 1};
}

// The input ended at offset `end`, or held nothing at all.
[[noreturn]] QUARN_SERIALIZATION_DECL void throw_input_ended(const input_place& place,
                                                             std::size_t end);
// The stream had failed, or had no buffer, before the archive read the value.
[[noreturn]] QUARN_SERIALIZATION_DECL void throw_stream_failed(const input_place& place);
// The `length` characters found at the place are not the value; `problem` says why ("not a
// number"), or is null when the place says it.
[[noreturn]] QUARN_SERIALIZATION_DECL void throw_input_refused(const input_place& place,
                                                               const char* found,
                                                               std::size_t length,
                                                               const char* problem);
[[noreturn]] QUARN_SERIALIZATION_DECL void throw_input_refused(const input_place& place,
                                                               const wchar_t* found,
                                                               std::size_t length,
                                                               const char* problem);

}  // namespace detail
}  // namespace archive
}  // namespace quarn

#endif
