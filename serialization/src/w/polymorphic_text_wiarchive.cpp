// The wide text input archive behind the polymorphic interface.
#include <quarn/archive/impl/basic_text_iarchive.ipp>
#include <quarn/archive/impl/text_wiarchive_impl.ipp>
#include <quarn/archive/polymorphic_text_wiarchive.hpp>

namespace quarn {
namespace archive {

template class basic_text_iarchive<polymorphic_text_wiarchive>;
template class text_wiarchive_impl<polymorphic_text_wiarchive>;

polymorphic_text_wiarchive::polymorphic_text_wiarchive(std::wistream& is, unsigned int flags)
    : polymorphic_iarchive_route(is, flags) {
  if ((flags & omit_header) == 0) init();
}

polymorphic_text_wiarchive::~polymorphic_text_wiarchive() = default;

}  // namespace archive
}  // namespace quarn
