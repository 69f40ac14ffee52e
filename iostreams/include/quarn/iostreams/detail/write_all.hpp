// Writing a whole range to a sink that may accept less than asked.
#ifndef QUARN_IOSTREAMS_DETAIL_WRITE_ALL_HPP
#define QUARN_IOSTREAMS_DETAIL_WRITE_ALL_HPP

#include <ios>
#include <quarn/throw_exception.hpp>
#include <type_traits>
#include <utility>

namespace quarn {
namespace iostreams {
namespace detail {

// Whether T has write(const char*, std::streamsize).
template <class T, class = void>
struct can_write : std::false_type {};
template <class T>
struct can_write<T, std::void_t<decltype(std::declval<T&>().write(
                        static_cast<const char*>(nullptr), std::streamsize()))>> : std::true_type {};

// Throws std::ios_base::failure when the sink takes nothing more (a full array, say).
template <class Sink>
void write_all(Sink& snk, const char* s, std::streamsize n) {
  while (n > 0) {
    const std::streamsize written = snk.write(s, n);
    if (written <= 0)
      throw_wrapped(std::ios_base::failure("sink accepts no more data", std::io_errc::stream),
                    QUARN_CURRENT_LOCATION);
    s += written;
    n -= written;
  }
}

}  // namespace detail
}  // namespace iostreams
}  // namespace quarn

#endif
