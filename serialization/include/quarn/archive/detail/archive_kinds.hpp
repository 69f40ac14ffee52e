// The archive classes of libquarn_serialization, declared ahead so that the library can hold
// a serializer map for each of them. They are exported, as their serializer maps must be.
#ifndef QUARN_ARCHIVE_DETAIL_ARCHIVE_KINDS_HPP
#define QUARN_ARCHIVE_DETAIL_ARCHIVE_KINDS_HPP

#include <quarn/serialization/visibility.hpp>

namespace quarn {
namespace archive {

class QUARN_SERIALIZATION_DECL binary_iarchive;
class QUARN_SERIALIZATION_DECL binary_oarchive;
class QUARN_SERIALIZATION_DECL text_iarchive;
class QUARN_SERIALIZATION_DECL text_oarchive;
class QUARN_SERIALIZATION_DECL xml_iarchive;
class QUARN_SERIALIZATION_DECL xml_oarchive;
class QUARN_SERIALIZATION_DECL polymorphic_iarchive;
class QUARN_SERIALIZATION_DECL polymorphic_oarchive;
class QUARN_SERIALIZATION_DECL polymorphic_binary_iarchive;
class QUARN_SERIALIZATION_DECL polymorphic_binary_oarchive;
class QUARN_SERIALIZATION_DECL polymorphic_text_iarchive;
class QUARN_SERIALIZATION_DECL polymorphic_text_oarchive;
class QUARN_SERIALIZATION_DECL polymorphic_xml_iarchive;
class QUARN_SERIALIZATION_DECL polymorphic_xml_oarchive;

}  // namespace archive
}  // namespace quarn

#endif
