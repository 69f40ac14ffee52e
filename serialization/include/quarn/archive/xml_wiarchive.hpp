// The wide XML input archive, for documents written by xml_woarchive.
//
//   std::wifstream file("catalogue.xml");
//   quarn::archive::xml_wiarchive ia(file);
//   ia >> QUARN_SERIALIZATION_NVP(catalogue);
#ifndef QUARN_ARCHIVE_XML_WIARCHIVE_HPP
#define QUARN_ARCHIVE_XML_WIARCHIVE_HPP

#include <quarn/archive/basic_text_iprimitive.hpp>
#include <quarn/archive/basic_xml_grammar.hpp>
#include <quarn/archive/basic_xml_iarchive.hpp>
#include <quarn/archive/detail/register_archive.hpp>
#include <quarn/wserialization/visibility.hpp>

#include <cstddef>
#include <istream>
#include <memory>
#include <string>
#include <type_traits>

namespace quarn {
namespace archive {

template <class Archive>
class QUARN_WSERIALIZATION_DECL xml_wiarchive_impl : public basic_text_iprimitive<std::wistream>,
                                                     public basic_xml_iarchive<Archive> {
 public:
  using grammar_type = basic_xml_grammar<wchar_t>;
  using basic_xml_iarchive<Archive>::This;

  template <class T>
  void load(T& t) {
    basic_text_iprimitive<std::wistream>::load(t);
  }
  void load(version_type& t);
  void load(serialization::item_version_type& t);
  // Narrow strings come back in UTF-8.
  void load(std::string& s);
  void load(std::wstring& ws);
  // Loads a string into `s`, which has room for `capacity` characters with the terminator
  // (bytes of UTF-8 for a narrow one); a longer one throws "array size too short".
  void load(char* s, std::size_t capacity);
  void load(wchar_t* ws, std::size_t capacity);
  template <std::size_t N>
  void load(char (&s)[N]) {
    load(s, N);
  }
  template <std::size_t N>
  void load(wchar_t (&ws)[N]) {
    load(ws, N);
  }
  template <class C, std::enable_if_t<std::is_same<C, char>::value || std::is_same<C, wchar_t>::value, int> = 0>
  void load(C*&) = delete;

  using basic_xml_iarchive<Archive>::load_override;
  void load_override(class_name_type& t);

  void init();
  std::wistream& get_is() noexcept { return is; }

  const grammar_type::parsed_fields& fields() const noexcept { return gimpl->rv; }
  bool parse_start_tag() { return gimpl->parse_start_tag(this->reader()); }
  bool parse_end_tag() { return gimpl->parse_end_tag(this->reader()); }
  // "input stream error" about the tag `what` that the last tag read is not.
  [[noreturn]] void refuse_tag(const char* what) { gimpl->refuse(this->reader(), what); }

 protected:
  xml_wiarchive_impl(std::wistream& is, unsigned int flags);
  ~xml_wiarchive_impl();

  std::unique_ptr<grammar_type> gimpl;

 private:
  std::wstring load_text();
};

class QUARN_WSERIALIZATION_DECL xml_wiarchive : public xml_wiarchive_impl<xml_wiarchive> {
 public:
  explicit xml_wiarchive(std::wistream& is, unsigned int flags = 0);
  ~xml_wiarchive() override;
};

}  // namespace archive
}  // namespace quarn

QUARN_SERIALIZATION_REGISTER_ARCHIVE(quarn::archive::xml_wiarchive)

#endif
