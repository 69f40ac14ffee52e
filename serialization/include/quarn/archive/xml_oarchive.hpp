// The XML output archive: an indented XML document with one element per named value.
//
//   std::ofstream file("catalogue.xml");
//   quarn::archive::xml_oarchive oa(file);
//   oa << QUARN_SERIALIZATION_NVP(catalogue);
//
// The document is complete when the xml_oarchive is destroyed (it writes the closing root tag
// then, unless an exception is on its way).
#ifndef QUARN_ARCHIVE_XML_OARCHIVE_HPP
#define QUARN_ARCHIVE_XML_OARCHIVE_HPP

#include <quarn/archive/basic_text_oprimitive.hpp>
#include <quarn/archive/basic_xml_oarchive.hpp>
#include <quarn/archive/detail/register_archive.hpp>

#include <cstddef>
#include <ostream>
#include <string>

namespace quarn {
namespace archive {

template <class Archive>
class QUARN_SERIALIZATION_DECL xml_oarchive_impl : public basic_text_oprimitive<std::ostream>,
                                                   public basic_xml_oarchive<Archive> {
 public:
  using basic_xml_oarchive<Archive>::This;

  template <class T>
  void save(const T& t) {
    this->end_preamble();
    basic_text_oprimitive<std::ostream>::save(t);
  }
  void save(const version_type& t);
  void save(const serialization::item_version_type& t);
  // Strings are their characters with the five XML escapes; wide ones in UTF-8.
  void save(const char* s);
  void save(const std::string& s);
  void save(const wchar_t* ws);
  void save(const std::wstring& ws);
  void save_binary(const void* address, std::size_t count);

  // Writes `s` with '"', '&', '\'', '<' and '>' as entities.
  void save_escaped(const char* s);

 protected:
  xml_oarchive_impl(std::ostream& os, unsigned int flags);
  ~xml_oarchive_impl() = default;

  // Whether the archive ends with no exception on its way out of the code that used it.
  bool ending_normally() const noexcept;

 private:
  void save_escaped(const char* s, std::size_t length);
  void save_wide(const wchar_t* ws, std::size_t length);

  int uncaught_at_construction_;
};

class QUARN_SERIALIZATION_DECL xml_oarchive : public xml_oarchive_impl<xml_oarchive> {
 public:
  explicit xml_oarchive(std::ostream& os, unsigned int flags = 0);
  ~xml_oarchive() override;
};

}  // namespace archive
}  // namespace quarn

QUARN_SERIALIZATION_REGISTER_ARCHIVE(quarn::archive::xml_oarchive)

#endif
