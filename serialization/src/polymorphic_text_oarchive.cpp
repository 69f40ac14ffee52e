// The text output archive behind the polymorphic interface.
#include <quarn/archive/impl/basic_text_oarchive.ipp>
#include <quarn/archive/impl/text_oarchive_impl.ipp>
#include <quarn/archive/polymorphic_text_oarchive.hpp>

namespace quarn {
namespace archive {

// Emits the member definitions from the .ipp headers for this archive type, as a header-only
// declaration would not.
template class basic_text_oarchive<polymorphic_text_oarchive>;
template class text_oarchive_impl<polymorphic_text_oarchive>;

polymorphic_text_oarchive::polymorphic_text_oarchive(std::ostream& os, unsigned int flags)
    : polymorphic_oarchive_route(os, flags) {
  // The mask isolates one bit, so omit_header combined with other flags still skips init().
  if ((flags & omit_header) == 0) init();
}

polymorphic_text_oarchive::~polymorphic_text_oarchive() = default;

}  // namespace archive
}  // namespace quarn
