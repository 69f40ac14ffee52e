// The wide text input archive.
#include <quarn/archive/impl/basic_text_iarchive.ipp>
#include <quarn/archive/impl/basic_text_iprimitive.ipp>
#include <quarn/archive/impl/text_wiarchive_impl.ipp>

namespace quarn {
namespace archive {

// Compiles the wide text input templates for text_wiarchive and std::wistream here, so that other
// code can link to them; the constructor calls init() unless the flags contain omit_header.
template class basic_text_iprimitive<std::wistream>;
template class basic_text_iarchive<text_wiarchive>;
template class text_wiarchive_impl<text_wiarchive>;

text_wiarchive::text_wiarchive(std::wistream& is, unsigned int flags) : text_wiarchive_impl<text_wiarchive>(is, flags) {
  if ((flags & omit_header) == 0) init();
}

text_wiarchive::~text_wiarchive() = default;

}  // namespace archive
}  // namespace quarn
