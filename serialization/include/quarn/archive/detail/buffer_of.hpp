// The stream buffer behind a stream given to an archive that works on buffers.
#ifndef QUARN_ARCHIVE_DETAIL_BUFFER_OF_HPP
#define QUARN_ARCHIVE_DETAIL_BUFFER_OF_HPP

#include <quarn/archive/archive_exception.hpp>

namespace quarn {
namespace archive {
namespace detail {

// A stream without a buffer has nothing to read or write: that is the stream error `code`.
template <class Stream>
auto& buffer_of(Stream& s, archive_exception::exception_code code) {
  if (s.rdbuf() == nullptr) throw archive_exception(code, "the stream has no buffer");
  return *s.rdbuf();
}

}  // namespace detail
}  // namespace archive
}  // namespace quarn

#endif
