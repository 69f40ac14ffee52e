// The wide text output archive behind the polymorphic interface.
#include <quarn/archive/impl/basic_text_oarchive.ipp>
#include <quarn/archive/impl/text_woarchive_impl.ipp>
#include <quarn/archive/polymorphic_text_woarchive.hpp>

namespace quarn {
namespace archive {

template class basic_text_oarchive<polymorphic_text_woarchive>;
template class text_woarchive_impl<polymorphic_text_woarchive>;

polymorphic_text_woarchive::polymorphic_text_woarchive(std::wostream& os, unsigned int flags)
    : polymorphic_oarchive_route(os, flags) {
  if ((flags & omit_header) == 0) init();
}

polymorphic_text_woarchive::~polymorphic_text_woarchive() = default;

}  // namespace archive
}  // namespace quarn
