// The narrow binary output archive of this library.
#include <quarn/archive/impl/basic_binary_oarchive.ipp>
#include <quarn/archive/impl/basic_binary_oprimitive.ipp>
#include <quarn/archive/impl/binary_oarchive_impl.ipp>

namespace quarn {
namespace archive {

template class basic_binary_oprimitive<binary_oarchive, char, std::char_traits<char>>;
template class basic_binary_oarchive<binary_oarchive>;
template class binary_oarchive_impl<binary_oarchive, char, std::char_traits<char>>;

binary_oarchive::binary_oarchive(std::ostream& os, unsigned int flags)
    : binary_oarchive_impl<binary_oarchive, char, std::char_traits<char>>(os, flags) {
  // Called after the base constructor has finished, because init works on an object whose base
  // must already hold the stream.
  init(flags);
}

binary_oarchive::binary_oarchive(std::streambuf& sb, unsigned int flags)
    : binary_oarchive_impl<binary_oarchive, char, std::char_traits<char>>(sb, flags) {
  init(flags);
}

// Kept out of the header, so its code is generated here.
binary_oarchive::~binary_oarchive() = default;

}  // namespace archive
}  // namespace quarn
