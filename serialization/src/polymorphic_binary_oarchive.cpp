// The binary output archive behind the polymorphic interface.
#include <quarn/archive/impl/basic_binary_oarchive.ipp>
#include <quarn/archive/impl/basic_binary_oprimitive.ipp>
#include <quarn/archive/impl/binary_oarchive_impl.ipp>
#include <quarn/archive/polymorphic_binary_oarchive.hpp>

namespace quarn {
namespace archive {

// Each layer of the binary writer is instantiated with the concrete archive as its argument, so
// the code emitted here is specific to this class.
template class basic_binary_oprimitive<polymorphic_binary_oarchive, char, std::char_traits<char>>;
template class basic_binary_oarchive<polymorphic_binary_oarchive>;
template class binary_oarchive_impl<polymorphic_binary_oarchive, char, std::char_traits<char>>;

polymorphic_binary_oarchive::polymorphic_binary_oarchive(std::ostream& os, unsigned int flags)
    : polymorphic_oarchive_route(os, flags) {
  // No test of omit_header here: init is called on every construction, once the route base is
  // built, and receives the caller's flags.
  init(flags);
}

polymorphic_binary_oarchive::~polymorphic_binary_oarchive() = default;

}  // namespace archive
}  // namespace quarn
