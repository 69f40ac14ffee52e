// Definitions of binary_oarchive_impl, for the libraries that instantiate it.
#ifndef QUARN_ARCHIVE_IMPL_BINARY_OARCHIVE_IMPL_IPP
#define QUARN_ARCHIVE_IMPL_BINARY_OARCHIVE_IMPL_IPP

#include <quarn/archive/binary_oarchive.hpp>
#include <quarn/archive/detail/buffer_of.hpp>

namespace quarn {
namespace archive {

template <class Archive, class Elem, class Tr>
binary_oarchive_impl<Archive, Elem, Tr>::binary_oarchive_impl(std::basic_streambuf<Elem, Tr>& sb,
                                                               unsigned int flags)
    : basic_binary_oprimitive<Archive, Elem, Tr>(sb, (flags & omit_codecvt) != 0),
      basic_binary_oarchive<Archive>(flags) {}

template <class Archive, class Elem, class Tr>
binary_oarchive_impl<Archive, Elem, Tr>::binary_oarchive_impl(std::basic_ostream<Elem, Tr>& os,
                                                               unsigned int flags)
    : binary_oarchive_impl(detail::buffer_of(os, archive_exception::ex_output_stream_error), flags) {}

template <class Archive, class Elem, class Tr>
void binary_oarchive_impl<Archive, Elem, Tr>::init(unsigned int flags) {
  if ((flags & omit_header) != 0) return;
  basic_binary_oarchive<Archive>::init();
  basic_binary_oprimitive<Archive, Elem, Tr>::init();
}

}  // namespace archive
}  // namespace quarn

#endif
