// Takes characters from the get area and puts them into the put area of any stream buffer,
// as its own sbumpc and sputc do, so that a small value costs no virtual call.
//
// The areas are protected members of std::basic_streambuf. Named through a class derived
// from it, they give pointers to members of std::basic_streambuf itself, which may be used
// on any stream buffer.
#ifndef QUARN_ARCHIVE_DETAIL_BUFFER_AREAS_HPP
#define QUARN_ARCHIVE_DETAIL_BUFFER_AREAS_HPP

#include <cstddef>
#include <limits>
#include <streambuf>

namespace quarn {
namespace archive {
namespace detail {

template <class Char, class Traits>
class buffer_areas : private std::basic_streambuf<Char, Traits> {
 public:
  using buffer_type = std::basic_streambuf<Char, Traits>;

  // Copies `count` characters out of the get area if it holds them all; else takes nothing.
  static bool take(buffer_type& b, Char* s, std::size_t count) {
    Char* const next = (b.*&buffer_areas::gptr)();
    if (count > std::size_t((b.*&buffer_areas::egptr)() - next) || count > max_step) return false;
    Traits::copy(s, next, count);
    (b.*&buffer_areas::gbump)(static_cast<int>(count));
    return true;
  }
  // Copies `count` characters into the put area if they fit; else puts nothing.
  static bool put(buffer_type& b, const Char* s, std::size_t count) {
    Char* const next = (b.*&buffer_areas::pptr)();
    if (count > std::size_t((b.*&buffer_areas::epptr)() - next) || count > max_step) return false;
    Traits::copy(next, s, count);
    (b.*&buffer_areas::pbump)(static_cast<int>(count));
    return true;
  }

 private:
  // gbump and pbump take an int.
  static constexpr std::size_t max_step = std::size_t(std::numeric_limits<int>::max());
};

}  // namespace detail
}  // namespace archive
}  // namespace quarn

#endif
