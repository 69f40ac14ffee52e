// The narrow XML output archive of this library.
#include <quarn/archive/impl/basic_text_oprimitive.ipp>
#include <quarn/archive/impl/basic_xml_oarchive.ipp>
#include <quarn/archive/impl/xml_oarchive_impl.ipp>

namespace quarn {
namespace archive {

// Instantiates the narrow XML output templates for xml_oarchive; the constructor calls init() and
// the destructor windup(), both skipped under omit_header, and windup() also when
// ending_normally() is false.
template class basic_xml_oarchive<xml_oarchive>;
template class xml_oarchive_impl<xml_oarchive>;

xml_oarchive::xml_oarchive(std::ostream& os, unsigned int flags) : xml_oarchive_impl<xml_oarchive>(os, flags) {
  if ((flags & omit_header) == 0) init();
}

xml_oarchive::~xml_oarchive() {
  if ((get_flags() & omit_header) != 0 || !ending_normally()) return;
  try {
    windup();
  } catch (...) {
  }
}

}  // namespace archive
}  // namespace quarn
