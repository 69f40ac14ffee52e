// Reads the engine's tokens back from the attributes of the XML start tags that
// basic_xml_oarchive writes, and checks that every end tag closes the element expected.
#ifndef QUARN_ARCHIVE_BASIC_XML_IARCHIVE_HPP
#define QUARN_ARCHIVE_BASIC_XML_IARCHIVE_HPP

#include <quarn/archive/detail/interface_iarchive.hpp>

namespace quarn {
namespace archive {

template <class Archive>
class QUARN_SERIALIZATION_DECL basic_xml_iarchive : public detail::common_iarchive<Archive> {
 public:
  using detail::common_iarchive<Archive>::load_override;
  void load_override(class_id_type& t);
  void load_override(class_id_optional_type&) {}
  void load_override(object_id_type& t);
  void load_override(version_type& t);
  void load_override(tracking_type& t);

  // Reads the start tag of the element `name` (nothing for a null name); a tag that is not
  // one throws "input stream error", which shows what was found and where.
  void load_start(const char* name);
  // Reads the end tag of the element `name`; one that closes another element throws
  // xml_archive_exception "XML start/end tag mismatch", unless the archive has omit_tag_check.
  void load_end(const char* name);

 protected:
  explicit basic_xml_iarchive(unsigned int flags) : detail::common_iarchive<Archive>(flags) {}

 private:
  int nesting = 0;
};

}  // namespace archive
}  // namespace quarn

#endif
