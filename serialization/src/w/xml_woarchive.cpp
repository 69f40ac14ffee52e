// The wide XML output archive.
#include <quarn/archive/impl/basic_xml_oarchive.ipp>
#include <quarn/archive/impl/xml_woarchive_impl.ipp>

namespace quarn {
namespace archive {

template class basic_xml_oarchive<xml_woarchive>;
template class xml_woarchive_impl<xml_woarchive>;

xml_woarchive::xml_woarchive(std::wostream& os, unsigned int flags) : xml_woarchive_impl<xml_woarchive>(os, flags) {
  if ((flags & omit_header) == 0) init();
}

// The closing root tag; the line feed after it comes from the text layer.
xml_woarchive::~xml_woarchive() {
  if ((get_flags() & omit_header) != 0 || !ending_normally()) return;
  try {
    put("</quarn_serialization>");
  } catch (...) {
  }
}

}  // namespace archive
}  // namespace quarn
