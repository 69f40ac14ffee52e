// The narrow binary input archive of this library.
#include <quarn/archive/impl/basic_binary_iarchive.ipp>
#include <quarn/archive/impl/basic_binary_iprimitive.ipp>
#include <quarn/archive/impl/binary_iarchive_impl.ipp>

namespace quarn {
namespace archive {

// These explicit instantiations emit the template members defined in the included .ipp files here,
// for the narrow character type.
template class basic_binary_iprimitive<binary_iarchive, char, std::char_traits<char>>;
template class basic_binary_iarchive<binary_iarchive>;
template class binary_iarchive_impl<binary_iarchive, char, std::char_traits<char>>;

binary_iarchive::binary_iarchive(std::istream& os, unsigned int flags)
    : binary_iarchive_impl<binary_iarchive, char, std::char_traits<char>>(os, flags) {
  // Runs in the body, when the base is already constructed over the stream with the same flags.
  init(flags);
}

binary_iarchive::binary_iarchive(std::streambuf& sb, unsigned int flags)
    : binary_iarchive_impl<binary_iarchive, char, std::char_traits<char>>(sb, flags) {
  init(flags);
}

// Defined out of line, so including the header does not generate it.
binary_iarchive::~binary_iarchive() = default;

}  // namespace archive
}  // namespace quarn
