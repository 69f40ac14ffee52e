// The binary input archive behind the polymorphic interface.
#include <quarn/archive/impl/basic_binary_iarchive.ipp>
#include <quarn/archive/impl/basic_binary_iprimitive.ipp>
#include <quarn/archive/impl/binary_iarchive_impl.ipp>
#include <quarn/archive/polymorphic_binary_iarchive.hpp>

namespace quarn {
namespace archive {

// The member definitions come from the .ipp headers; instantiating the templates explicitly emits
// them in this library for this archive type.
template class basic_binary_iprimitive<polymorphic_binary_iarchive, char, std::char_traits<char>>;
template class basic_binary_iarchive<polymorphic_binary_iarchive>;
template class binary_iarchive_impl<polymorphic_binary_iarchive, char, std::char_traits<char>>;

polymorphic_binary_iarchive::polymorphic_binary_iarchive(std::istream& is, unsigned int flags)
    : polymorphic_iarchive_route(is, flags) {
  // Runs whatever the flags are, unlike the text archives' init(), which omit_header skips; here
  // the flags are handed on to init instead.
  init(flags);
}

polymorphic_binary_iarchive::~polymorphic_binary_iarchive() = default;

}  // namespace archive
}  // namespace quarn
