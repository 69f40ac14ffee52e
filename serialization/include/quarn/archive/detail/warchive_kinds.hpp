// The archive classes of libquarn_wserialization, declared ahead so that the library can
// hold a serializer map for each of them.
#ifndef QUARN_ARCHIVE_DETAIL_WARCHIVE_KINDS_HPP
#define QUARN_ARCHIVE_DETAIL_WARCHIVE_KINDS_HPP

#include <quarn/wserialization/visibility.hpp>

namespace quarn {
namespace archive {

class QUARN_WSERIALIZATION_DECL text_wiarchive;
class QUARN_WSERIALIZATION_DECL text_woarchive;
class QUARN_WSERIALIZATION_DECL xml_wiarchive;
class QUARN_WSERIALIZATION_DECL xml_woarchive;
class QUARN_WSERIALIZATION_DECL polymorphic_text_wiarchive;
class QUARN_WSERIALIZATION_DECL polymorphic_text_woarchive;
class QUARN_WSERIALIZATION_DECL polymorphic_xml_wiarchive;
class QUARN_WSERIALIZATION_DECL polymorphic_xml_woarchive;

}  // namespace archive
}  // namespace quarn

#endif
