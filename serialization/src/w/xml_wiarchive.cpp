// The wide XML input archive.
#include <quarn/archive/impl/basic_xml_grammar.ipp>
#include <quarn/archive/impl/basic_xml_iarchive.ipp>
#include <quarn/archive/impl/xml_wiarchive_impl.ipp>

#include <exception>

namespace quarn {
namespace archive {

// Instantiates the wchar_t grammar and the wide XML input templates; construction calls init() and
// destruction windup(), both skipped under omit_header.
template class basic_xml_grammar<wchar_t>;
template class basic_xml_iarchive<xml_wiarchive>;
template class xml_wiarchive_impl<xml_wiarchive>;

xml_wiarchive::xml_wiarchive(std::wistream& is, unsigned int flags) : xml_wiarchive_impl<xml_wiarchive>(is, flags) {
  if ((flags & omit_header) == 0) init();
}

xml_wiarchive::~xml_wiarchive() {
  if ((get_flags() & omit_header) != 0 || std::uncaught_exceptions() != 0) return;
  // Destructors are noexcept by default, so an exception leaving windup() would end the program.
  try {
    gimpl->windup(reader());
  } catch (...) {
  }
}

}  // namespace archive
}  // namespace quarn
