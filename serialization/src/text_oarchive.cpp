// The narrow text output archive of this library.
#include <quarn/archive/impl/basic_text_oarchive.ipp>
#include <quarn/archive/impl/basic_text_oprimitive.ipp>
#include <quarn/archive/impl/text_oarchive_impl.ipp>

namespace quarn {
namespace archive {

template class basic_text_oprimitive<std::ostream>;
template class basic_text_oarchive<text_oarchive>;
template class text_oarchive_impl<text_oarchive>;

text_oarchive::text_oarchive(std::ostream& os, unsigned int flags) : text_oarchive_impl<text_oarchive>(os, flags) {
  if ((flags & omit_header) == 0) init();
}

text_oarchive::~text_oarchive() = default;

}  // namespace archive
}  // namespace quarn
