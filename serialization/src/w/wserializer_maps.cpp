// One serializer map per archive type of this library.
#include <quarn/archive/detail/warchive_kinds.hpp>
#include <quarn/archive/impl/archive_serializer_map.ipp>

namespace quarn {
namespace archive {
namespace detail {

template class archive_serializer_map<text_wiarchive>;
template class archive_serializer_map<text_woarchive>;
template class archive_serializer_map<xml_wiarchive>;
template class archive_serializer_map<xml_woarchive>;
template class archive_serializer_map<polymorphic_text_wiarchive>;
template class archive_serializer_map<polymorphic_text_woarchive>;
template class archive_serializer_map<polymorphic_xml_wiarchive>;
template class archive_serializer_map<polymorphic_xml_woarchive>;

}  // namespace detail
}  // namespace archive
}  // namespace quarn
