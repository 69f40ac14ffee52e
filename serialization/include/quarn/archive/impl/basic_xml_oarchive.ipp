// Definitions of basic_xml_oarchive, for the libraries that instantiate it.
#ifndef QUARN_ARCHIVE_IMPL_BASIC_XML_OARCHIVE_IPP
#define QUARN_ARCHIVE_IMPL_BASIC_XML_OARCHIVE_IPP

#include <quarn/archive/basic_xml_oarchive.hpp>
#include <quarn/archive/detail/text_numbers.hpp>
#include <quarn/archive/detail/xml_names.hpp>
#include <quarn/archive/xml_archive_exception.hpp>

#include <cstdint>

namespace quarn {
namespace archive {

template <class Archive>
template <class Number>
void basic_xml_oarchive<Archive>::write_number(Number value) {
  char text[detail::max_number_text + 1];
  *detail::format_number(text, text + detail::max_number_text, value) = '\0';
  this->This()->put(text);
}

template <class Archive>
void basic_xml_oarchive<Archive>::write_attribute(const char* name, int value, const char* joiner) {
  this->This()->put(' ');
  this->This()->put(name);
  this->This()->put(joiner);
  write_number(value);
  this->This()->put('"');
}

template <class Archive>
void basic_xml_oarchive<Archive>::write_attribute(const char* name, unsigned int value, const char* joiner) {
  this->This()->put(' ');
  this->This()->put(name);
  this->This()->put(joiner);
  write_number(value);
  this->This()->put('"');
}

template <class Archive>
void basic_xml_oarchive<Archive>::write_attribute(const char* name, const char* value) {
  this->This()->put(' ');
  this->This()->put(name);
  this->This()->put("=\"");
  this->This()->save_escaped(value);
  this->This()->put('"');
}

template <class Archive>
void basic_xml_oarchive<Archive>::save_override(const version_type& t) {
  write_attribute(QUARN_ARCHIVE_XML_VERSION(), static_cast<unsigned int>(t), "=\"");
}

template <class Archive>
void basic_xml_oarchive<Archive>::save_override(const object_id_type& t) {
  write_attribute(QUARN_ARCHIVE_XML_OBJECT_ID(), static_cast<unsigned int>(t), "=\"_");
}

template <class Archive>
void basic_xml_oarchive<Archive>::save_override(const object_reference_type& t) {
  write_attribute(QUARN_ARCHIVE_XML_OBJECT_REFERENCE(), static_cast<unsigned int>(t), "=\"_");
}

template <class Archive>
void basic_xml_oarchive<Archive>::save_override(const class_id_type& t) {
  write_attribute(QUARN_ARCHIVE_XML_CLASS_ID(), static_cast<int>(t), "=\"");
}

template <class Archive>
void basic_xml_oarchive<Archive>::save_override(const class_id_optional_type& t) {
  write_attribute(QUARN_ARCHIVE_XML_CLASS_ID(), static_cast<int>(t), "=\"");
}

template <class Archive>
void basic_xml_oarchive<Archive>::save_override(const class_id_reference_type& t) {
  write_attribute(QUARN_ARCHIVE_XML_CLASS_ID_REFERENCE(), static_cast<int>(t), "=\"");
}

template <class Archive>
void basic_xml_oarchive<Archive>::save_override(const class_name_type& t) {
  const char* key = t;
  if (key != nullptr) write_attribute(QUARN_ARCHIVE_XML_CLASS_NAME(), key);
}

template <class Archive>
void basic_xml_oarchive<Archive>::save_override(const tracking_type& t) {
  write_attribute(QUARN_ARCHIVE_XML_TRACKING(), static_cast<int>(static_cast<bool>(t)), "=\"");
}

template <class Archive>
void basic_xml_oarchive<Archive>::end_preamble() {
  if (!open_start_tag) return;
  this->This()->put('>');
  open_start_tag = false;
}

template <class Archive>
void basic_xml_oarchive<Archive>::indent() {
  for (int i = 0; i < nesting; ++i) this->This()->put('\t');
}

template <class Archive>
void basic_xml_oarchive<Archive>::save_start(const char* name) {
  if (name == nullptr) return;
  if (!detail::is_xml_name(name)) throw xml_archive_exception(xml_archive_exception::xml_tag_name_error);
  end_preamble();
  if (nesting != 0) {
    this->This()->put('\n');
    indent();
  }
  ++nesting;
  this->This()->put('<');
  this->This()->put(name);
  open_start_tag = true;
  indent_pending = false;
}

template <class Archive>
void basic_xml_oarchive<Archive>::save_end(const char* name) {
  if (name == nullptr) return;
  if (!detail::is_xml_name(name)) throw xml_archive_exception(xml_archive_exception::xml_tag_name_error);
  end_preamble();
  --nesting;
  if (indent_pending) {
    this->This()->put('\n');
    indent();
  }
  indent_pending = true;
  this->This()->put("</");
  this->This()->put(name);
  this->This()->put('>');
  if (nesting == 0) this->This()->put('\n');
}

template <class Archive>
void basic_xml_oarchive<Archive>::windup() {
  this->This()->put("</quarn_serialization>");
  this->This()->put('\n');
}

template <class Archive>
void basic_xml_oarchive<Archive>::init() {
  this->This()->put("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>");
  this->This()->put('\n');
  this->This()->put("<!DOCTYPE quarn_serialization>");
  this->This()->put('\n');
  this->This()->put("<quarn_serialization");
  write_attribute(QUARN_ARCHIVE_XML_SIGNATURE(), QUARN_ARCHIVE_SIGNATURE());
  write_attribute(QUARN_ARCHIVE_XML_VERSION(), static_cast<unsigned int>(QUARN_ARCHIVE_VERSION()), "=\"");
  this->This()->put('>');
  this->This()->put('\n');
}

}  // namespace archive
}  // namespace quarn

#endif
