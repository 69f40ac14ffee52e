// The attribute names of XML archives, shared by the writers, the readers and other code.
#ifndef QUARN_ARCHIVE_BASIC_XML_ARCHIVE_HPP
#define QUARN_ARCHIVE_BASIC_XML_ARCHIVE_HPP

#include <quarn/serialization/visibility.hpp>

namespace quarn {
namespace archive {

QUARN_SERIALIZATION_DECL const char* QUARN_ARCHIVE_XML_OBJECT_ID();            // "object_id"
QUARN_SERIALIZATION_DECL const char* QUARN_ARCHIVE_XML_OBJECT_REFERENCE();     // "object_id_reference"
QUARN_SERIALIZATION_DECL const char* QUARN_ARCHIVE_XML_CLASS_ID();             // "class_id"
QUARN_SERIALIZATION_DECL const char* QUARN_ARCHIVE_XML_CLASS_ID_REFERENCE();   // "class_id_reference"
QUARN_SERIALIZATION_DECL const char* QUARN_ARCHIVE_XML_CLASS_NAME();           // "class_name"
QUARN_SERIALIZATION_DECL const char* QUARN_ARCHIVE_XML_TRACKING();             // "tracking_level"
QUARN_SERIALIZATION_DECL const char* QUARN_ARCHIVE_XML_VERSION();              // "version"
QUARN_SERIALIZATION_DECL const char* QUARN_ARCHIVE_XML_SIGNATURE();            // "signature"

}  // namespace archive
}  // namespace quarn

#endif
