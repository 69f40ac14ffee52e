// Definitions of binary_iarchive_impl, for the libraries that instantiate it.
#ifndef QUARN_ARCHIVE_IMPL_BINARY_IARCHIVE_IMPL_IPP
#define QUARN_ARCHIVE_IMPL_BINARY_IARCHIVE_IMPL_IPP

#include <quarn/archive/binary_iarchive.hpp>
#include <quarn/archive/detail/buffer_of.hpp>
#include <quarn/archive/detail/input_error.hpp>

namespace quarn {
namespace archive {

template <class Archive, class Elem, class Tr>
binary_iarchive_impl<Archive, Elem, Tr>::binary_iarchive_impl(std::basic_streambuf<Elem, Tr>& sb,
                                                               unsigned int flags)
    : basic_binary_iprimitive<Archive, Elem, Tr>(sb, (flags & omit_codecvt) != 0),
      basic_binary_iarchive<Archive>(flags) {}

template <class Archive, class Elem, class Tr>
binary_iarchive_impl<Archive, Elem, Tr>::binary_iarchive_impl(std::basic_istream<Elem, Tr>& is,
                                                               unsigned int flags)
    : binary_iarchive_impl(detail::buffer_of(is, archive_exception::ex_input_stream_error), flags) {
  // The archive reads the buffer, which knows nothing of a file that could not be opened: it
  // only looks empty. The stream knows.
  if (is.fail() && (flags & omit_header) == 0 && Tr::eq_int_type(is.rdbuf()->sgetc(), Tr::eof()))
    detail::throw_stream_failed(detail::place_of<Elem>("binary archive header", 0));
}

template <class Archive, class Elem, class Tr>
void binary_iarchive_impl<Archive, Elem, Tr>::init(unsigned int flags) {
  if ((flags & omit_header) != 0) return;
  basic_binary_iarchive<Archive>::init();
  basic_binary_iprimitive<Archive, Elem, Tr>::init();
}

}  // namespace archive
}  // namespace quarn

#endif
