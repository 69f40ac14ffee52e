// The text input archive behind the polymorphic interface.
#include <quarn/archive/impl/basic_text_iarchive.ipp>
#include <quarn/archive/impl/text_iarchive_impl.ipp>
#include <quarn/archive/polymorphic_text_iarchive.hpp>

namespace quarn {
namespace archive {

// Only the two archive layers are instantiated here, whereas the binary counterpart also
// instantiates its primitive layer.
template class basic_text_iarchive<polymorphic_text_iarchive>;
template class text_iarchive_impl<polymorphic_text_iarchive>;

polymorphic_text_iarchive::polymorphic_text_iarchive(std::istream& is, unsigned int flags)
    : polymorphic_iarchive_route(is, flags) {
  // With omit_header set, init() is skipped and construction ends with the base; other flag bits
  // do not affect this test.
  if ((flags & omit_header) == 0) init();
}

polymorphic_text_iarchive::~polymorphic_text_iarchive() = default;

}  // namespace archive
}  // namespace quarn
