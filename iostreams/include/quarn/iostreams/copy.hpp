// Copies everything from a source to a sink.
//
//   quarn::iostreams::copy(quarn::iostreams::file_source("in.bin"), compressing_ostream);
//
// Source: a device that reads, or an std::istream (a filtering_istream, say). Sink: a device
// that writes, or an std::ostream. Devices are closed afterwards, streams flushed; a
// filtering_ostream's filters finish only when it is reset.
#ifndef QUARN_IOSTREAMS_COPY_HPP
#define QUARN_IOSTREAMS_COPY_HPP

#include <ios>
#include <istream>
#include <ostream>
#include <quarn/iostreams/categories.hpp>
#include <quarn/iostreams/detail/adapter.hpp>
#include <quarn/iostreams/detail/write_all.hpp>
#include <type_traits>
#include <vector>

namespace quarn {
namespace iostreams {
namespace detail {

template <class T>
auto copy_end(T& t) {
  if constexpr (std::is_base_of<std::istream, T>::value) {
    return istream_adapter(t);
  } else if constexpr (std::is_base_of<std::ostream, T>::value) {
    return ostream_adapter(t);
  } else {
    static_assert(is_device<T>, "copy reads from a source and writes to a sink");
    return device_adapter<std::remove_const_t<T>>(t);
  }
}

}  // namespace detail

// Returns the number of bytes copied.
template <class Source, class Sink>
std::streamsize copy(Source&& src, Sink&& snk, std::streamsize buffer_size = 4096) {
  auto in = detail::copy_end(src);
  auto out = detail::copy_end(snk);
  std::vector<char> buffer(static_cast<std::size_t>(buffer_size));
  std::streamsize total = 0;
  for (;;) {
    const std::streamsize got = in.read(buffer.data(), buffer_size);
    if (got <= 0) break;
    detail::write_all(out, buffer.data(), got);
    total += got;
  }
  in.close();
  out.close();
  return total;
}

}  // namespace iostreams
}  // namespace quarn

#endif
