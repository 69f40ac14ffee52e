// The XML form of the engine's tokens: every named value is an element, and the class
// information and object identity of a value are attributes of its start tag.
//
//   oa << quarn::serialization::make_nvp("catalogue", catalogue);
//   oa << QUARN_SERIALIZATION_NVP(catalogue);
#ifndef QUARN_ARCHIVE_BASIC_XML_OARCHIVE_HPP
#define QUARN_ARCHIVE_BASIC_XML_OARCHIVE_HPP

#include <quarn/archive/basic_xml_archive.hpp>
#include <quarn/archive/detail/interface_oarchive.hpp>

#include <type_traits>

namespace quarn {
namespace archive {
namespace detail {

template <class T>
struct unnamed_value : std::false_type {};

}  // namespace detail

template <class Archive>
class QUARN_SERIALIZATION_DECL basic_xml_oarchive : public detail::common_oarchive<Archive> {
 public:
  // Named values become elements.
  using detail::common_oarchive<Archive>::save_override;
  template <class T>
  void save_override(const T&) {
    static_assert(detail::unnamed_value<T>::value,
                  "an XML archive needs a name for every value: save it as "
                  "quarn::serialization::make_nvp(\"name\", value) or QUARN_SERIALIZATION_NVP(value)");
  }
  void save_override(const version_type& t);
  void save_override(const object_id_type& t);
  void save_override(const object_reference_type& t);
  void save_override(const class_id_type& t);
  void save_override(const class_id_optional_type& t);
  void save_override(const class_id_reference_type& t);
  void save_override(const class_name_type& t);
  void save_override(const tracking_type& t);

  // Opens and closes the element `name` (nothing for a null name). A name must start with a
  // letter, '_', ':' or a byte above 127, and go on with those, digits, '-' or '.'; any other
  // name throws xml_archive_exception "Invalid XML tag name" before anything is written.
  void save_start(const char* name);
  void save_end(const char* name);
  // Closes the start tag that attributes were being written into.
  void end_preamble();
  // `nesting` tabs.
  void indent();
  // ` name`, `joiner` (such as `="` or `="_`), the value in decimal, and a closing quote.
  void write_attribute(const char* name, int value, const char* joiner);
  void write_attribute(const char* name, unsigned int value, const char* joiner);
  // ` name="value"`, the value escaped.
  void write_attribute(const char* name, const char* value);
  // The closing root tag.
  void windup();
  // The XML declaration, the document type and the root start tag.
  void init();

 protected:
  explicit basic_xml_oarchive(unsigned int flags) : detail::common_oarchive<Archive>(flags) {}

  // After binary data, the end tag goes on a line of its own.
  void block_written() { indent_pending = true; }

 private:
  template <class Number>
  void write_number(Number value);

  int nesting = 0;
  bool open_start_tag = false;
  bool indent_pending = false;
};

}  // namespace archive
}  // namespace quarn

#endif
