// The narrow text input archive of this library.
#include <quarn/archive/impl/basic_text_iarchive.ipp>
#include <quarn/archive/impl/basic_text_iprimitive.ipp>
#include <quarn/archive/impl/text_iarchive_impl.ipp>

namespace quarn {
namespace archive {

template class basic_text_iprimitive<std::istream>;
template class basic_text_iarchive<text_iarchive>;
template class text_iarchive_impl<text_iarchive>;

text_iarchive::text_iarchive(std::istream& is, unsigned int flags) : text_iarchive_impl<text_iarchive>(is, flags) {
  if ((flags & omit_header) == 0) init();
}

text_iarchive::~text_iarchive() = default;

}  // namespace archive
}  // namespace quarn
