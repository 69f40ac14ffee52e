// The narrow XML input archive of this library.
#include <quarn/archive/impl/basic_text_iprimitive.ipp>
#include <quarn/archive/impl/basic_xml_grammar.ipp>
#include <quarn/archive/impl/basic_xml_iarchive.ipp>
#include <quarn/archive/impl/xml_iarchive_impl.ipp>

#include <exception>

namespace quarn {
namespace archive {

template class basic_xml_grammar<char>;
template class basic_xml_iarchive<xml_iarchive>;
template class xml_iarchive_impl<xml_iarchive>;

xml_iarchive::xml_iarchive(std::istream& is, unsigned int flags) : xml_iarchive_impl<xml_iarchive>(is, flags) {
  if ((flags & omit_header) == 0) init();
}

// The closing root tag is read only when the archive was used up without an error; a
// document that is cut short or malformed there is left as it is.
xml_iarchive::~xml_iarchive() {
  if ((get_flags() & omit_header) != 0 || std::uncaught_exceptions() != 0) return;
  try {
    gimpl->windup(reader());
  } catch (...) {
  }
}

}  // namespace archive
}  // namespace quarn
