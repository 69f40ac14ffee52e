// The wide XML input archive behind the polymorphic interface.
#include <quarn/archive/impl/basic_xml_iarchive.ipp>
#include <quarn/archive/impl/xml_wiarchive_impl.ipp>
#include <quarn/archive/polymorphic_xml_wiarchive.hpp>

#include <exception>

namespace quarn {
namespace archive {

template class basic_xml_iarchive<polymorphic_xml_wiarchive>;
template class xml_wiarchive_impl<polymorphic_xml_wiarchive>;

polymorphic_xml_wiarchive::polymorphic_xml_wiarchive(std::wistream& is, unsigned int flags)
    : polymorphic_iarchive_route(is, flags) {
  if ((flags & omit_header) == 0) init();
}

// As with xml_wiarchive, the closing root tag is read only after a load without an error.
polymorphic_xml_wiarchive::~polymorphic_xml_wiarchive() {
  if ((get_flags() & omit_header) != 0 || std::uncaught_exceptions() != 0) return;
  try {
    gimpl->windup(reader());
  } catch (...) {
  }
}

}  // namespace archive
}  // namespace quarn
