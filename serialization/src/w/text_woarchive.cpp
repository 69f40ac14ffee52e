// The wide text output archive.
#include <quarn/archive/impl/basic_text_oarchive.ipp>
#include <quarn/archive/impl/basic_text_oprimitive.ipp>
#include <quarn/archive/impl/text_woarchive_impl.ipp>

namespace quarn {
namespace archive {

// Compiles the wide text output templates for text_woarchive and std::wostream here, so that other
// code can link to them; the constructor calls init() unless the flags contain omit_header.
template class basic_text_oprimitive<std::wostream>;
template class basic_text_oarchive<text_woarchive>;
template class text_woarchive_impl<text_woarchive>;

text_woarchive::text_woarchive(std::wostream& os, unsigned int flags) : text_woarchive_impl<text_woarchive>(os, flags) {
  if ((flags & omit_header) == 0) init();
}

text_woarchive::~text_woarchive() = default;

}  // namespace archive
}  // namespace quarn
