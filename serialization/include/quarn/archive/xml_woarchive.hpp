// The wide XML output archive: the XML document of xml_oarchive over a wchar_t stream, stored
// as UTF-8 unless the archive leaves the stream's own conversion in place.
//
//   std::wofstream file("catalogue.xml");
//   quarn::archive::xml_woarchive oa(file);
//   oa << QUARN_SERIALIZATION_NVP(catalogue);
#ifndef QUARN_ARCHIVE_XML_WOARCHIVE_HPP
#define QUARN_ARCHIVE_XML_WOARCHIVE_HPP

#include <quarn/archive/basic_text_oprimitive.hpp>
#include <quarn/archive/basic_xml_oarchive.hpp>
#include <quarn/archive/detail/register_archive.hpp>
#include <quarn/wserialization/visibility.hpp>

#include <cstddef>
#include <ostream>
#include <string>

namespace quarn {
namespace archive {

template <class Archive>
class QUARN_WSERIALIZATION_DECL xml_woarchive_impl : public basic_text_oprimitive<std::wostream>,
                                                     public basic_xml_oarchive<Archive> {
 public:
  using basic_xml_oarchive<Archive>::This;

  template <class T>
  void save(const T& t) {
    this->end_preamble();
    basic_text_oprimitive<std::wostream>::save(t);
  }
  void save(const version_type& t);
  void save(const serialization::item_version_type& t);
  // Narrow strings are UTF-8: written as the characters they decode to, escaped.
  void save(const char* s);
  void save(const std::string& s);
  void save(const wchar_t* ws);
  void save(const std::wstring& ws);
  void save_binary(const void* address, std::size_t count);

  // Writes the UTF-8 text `s` with the five XML escapes.
  void save_escaped(const char* s);
  // Names and other structural text, given in UTF-8.
  using basic_text_oprimitive<std::wostream>::put;
  void put(const char* s);

 protected:
  xml_woarchive_impl(std::wostream& os, unsigned int flags);
  ~xml_woarchive_impl() = default;

  bool ending_normally() const noexcept;

 private:
  void save_escaped(const wchar_t* ws, std::size_t length);

  int uncaught_at_construction_;
};

class QUARN_WSERIALIZATION_DECL xml_woarchive : public xml_woarchive_impl<xml_woarchive> {
 public:
  explicit xml_woarchive(std::wostream& os, unsigned int flags = 0);
  ~xml_woarchive() override;
};

}  // namespace archive
}  // namespace quarn

QUARN_SERIALIZATION_REGISTER_ARCHIVE(quarn::archive::xml_woarchive)

#endif
