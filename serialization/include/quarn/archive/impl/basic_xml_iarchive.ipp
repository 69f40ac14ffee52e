// Definitions of basic_xml_iarchive, for the libraries that instantiate it.
#ifndef QUARN_ARCHIVE_IMPL_BASIC_XML_IARCHIVE_IPP
#define QUARN_ARCHIVE_IMPL_BASIC_XML_IARCHIVE_IPP

#include <quarn/archive/archive_exception.hpp>
#include <quarn/archive/basic_xml_iarchive.hpp>
#include <quarn/archive/detail/xml_text.hpp>
#include <quarn/archive/xml_archive_exception.hpp>

#include <string>

namespace quarn {
namespace archive {

template <class Archive>
void basic_xml_iarchive<Archive>::load_override(class_id_type& t) {
  t = class_id_type(this->This()->fields().class_id);
}

template <class Archive>
void basic_xml_iarchive<Archive>::load_override(object_id_type& t) {
  t = object_id_type(this->This()->fields().object_id);
}

template <class Archive>
void basic_xml_iarchive<Archive>::load_override(version_type& t) {
  t = version_type(this->This()->fields().version);
}

template <class Archive>
void basic_xml_iarchive<Archive>::load_override(tracking_type& t) {
  t = tracking_type(this->This()->fields().tracking_level);
}

template <class Archive>
void basic_xml_iarchive<Archive>::load_start(const char* name) {
  if (name == nullptr) return;
  if (!this->This()->parse_start_tag()) {
    this->This()->refuse_tag(("start tag <" + std::string(name) + ">").c_str());
  }
  ++nesting;
}

template <class Archive>
void basic_xml_iarchive<Archive>::load_end(const char* name) {
  if (name == nullptr) return;
  if (!this->This()->parse_end_tag()) {
    this->This()->refuse_tag(("end tag </" + std::string(name) + ">").c_str());
  }
  --nesting;
  if (nesting == 0 || (this->get_flags() & omit_tag_check) != 0) return;
  if (!detail::same_name(this->This()->fields().tag_name, name)) throw xml_archive_exception(xml_archive_exception::xml_tag_mismatch, name);
}

}  // namespace archive
}  // namespace quarn

#endif
