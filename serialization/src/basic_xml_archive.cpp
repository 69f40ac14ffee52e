// The attribute names of XML archives.
#include <quarn/archive/basic_xml_archive.hpp>

namespace quarn {
namespace archive {

// Each of these functions returns a string literal, so the pointer stays valid for the whole run
// and must not be freed.
const char* QUARN_ARCHIVE_XML_OBJECT_ID() { return "object_id"; }
// Differs from the first-occurrence name, so a repeated object can be told apart in the text.
const char* QUARN_ARCHIVE_XML_OBJECT_REFERENCE() { return "object_id_reference"; }
const char* QUARN_ARCHIVE_XML_CLASS_ID() { return "class_id"; }
const char* QUARN_ARCHIVE_XML_CLASS_ID_REFERENCE() { return "class_id_reference"; }
const char* QUARN_ARCHIVE_XML_CLASS_NAME() { return "class_name"; }
const char* QUARN_ARCHIVE_XML_TRACKING() { return "tracking_level"; }
const char* QUARN_ARCHIVE_XML_VERSION() { return "version"; }
const char* QUARN_ARCHIVE_XML_SIGNATURE() { return "signature"; }

}  // namespace archive
}  // namespace quarn
