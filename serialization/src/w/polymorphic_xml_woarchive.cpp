// The wide XML output archive behind the polymorphic interface.
#include <quarn/archive/impl/basic_xml_oarchive.ipp>
#include <quarn/archive/impl/xml_woarchive_impl.ipp>
#include <quarn/archive/polymorphic_xml_woarchive.hpp>

namespace quarn {
namespace archive {

template class basic_xml_oarchive<polymorphic_xml_woarchive>;
template class xml_woarchive_impl<polymorphic_xml_woarchive>;

polymorphic_xml_woarchive::polymorphic_xml_woarchive(std::wostream& os, unsigned int flags)
    : polymorphic_oarchive_route(os, flags) {
  if ((flags & omit_header) == 0) init();
}

// As with xml_woarchive: the closing root tag, whose line feed comes from the text layer.
polymorphic_xml_woarchive::~polymorphic_xml_woarchive() {
  if ((get_flags() & omit_header) != 0 || !ending_normally()) return;
  try {
    put("</quarn_serialization>");
  } catch (...) {
  }
}

}  // namespace archive
}  // namespace quarn
