// The XML output archive behind the polymorphic interface.
#include <quarn/archive/impl/basic_xml_oarchive.ipp>
#include <quarn/archive/impl/xml_oarchive_impl.ipp>
#include <quarn/archive/polymorphic_xml_oarchive.hpp>

namespace quarn {
namespace archive {

template class basic_xml_oarchive<polymorphic_xml_oarchive>;
template class xml_oarchive_impl<polymorphic_xml_oarchive>;

polymorphic_xml_oarchive::polymorphic_xml_oarchive(std::ostream& os, unsigned int flags)
    : polymorphic_oarchive_route(os, flags) {
  if ((flags & omit_header) == 0) init();
}

polymorphic_xml_oarchive::~polymorphic_xml_oarchive() {
  // Mirrors the constructor: windup() is for an archive that ran init(), so omit_header skips
  // both.
  if ((get_flags() & omit_header) != 0 || !ending_normally()) return;
  try {
    windup();
  } catch (...) {
  }
}

}  // namespace archive
}  // namespace quarn
