// The XML input archive, for documents written by xml_oarchive.
//
//   std::ifstream file("catalogue.xml");
//   quarn::archive::xml_iarchive ia(file);
//   ia >> QUARN_SERIALIZATION_NVP(catalogue);
#ifndef QUARN_ARCHIVE_XML_IARCHIVE_HPP
#define QUARN_ARCHIVE_XML_IARCHIVE_HPP

#include <quarn/archive/basic_text_iprimitive.hpp>
#include <quarn/archive/basic_xml_grammar.hpp>
#include <quarn/archive/basic_xml_iarchive.hpp>
#include <quarn/archive/detail/register_archive.hpp>

#include <cstddef>
#include <istream>
#include <memory>
#include <string>
#include <type_traits>

namespace quarn {
namespace archive {

template <class Archive>
class QUARN_SERIALIZATION_DECL xml_iarchive_impl : public basic_text_iprimitive<std::istream>,
                                                   public basic_xml_iarchive<Archive> {
 public:
  using grammar_type = basic_xml_grammar<char>;
  using basic_xml_iarchive<Archive>::This;

  template <class T>
  void load(T& t) {
    basic_text_iprimitive<std::istream>::load(t);
  }
  void load(version_type& t);
  void load(serialization::item_version_type& t);
  void load(std::string& s);
  // Wide strings are stored in UTF-8.
  void load(std::wstring& ws);
  // Loads a string into `s`, which has room for `capacity` characters with the terminator;
  // a longer string throws "array size too short" and leaves `s` untouched.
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
  // A class name of at most class_name_type::max_length characters, or "class name too long".
  void load_override(class_name_type& t);

  // Reads the header.
  void init();
  std::istream& get_is() noexcept { return is; }

  const grammar_type::parsed_fields& fields() const noexcept { return gimpl->rv; }
  bool parse_start_tag() { return gimpl->parse_start_tag(this->reader()); }
  bool parse_end_tag() { return gimpl->parse_end_tag(this->reader()); }
  // "input stream error" about the tag `what` that the last tag read is not.
  [[noreturn]] void refuse_tag(const char* what) { gimpl->refuse(this->reader(), what); }

 protected:
  xml_iarchive_impl(std::istream& is, unsigned int flags);
  ~xml_iarchive_impl();

  std::unique_ptr<grammar_type> gimpl;

 private:
  // The text of a leaf element, or "unrecognized XML syntax".
  std::string load_text();
};

class QUARN_SERIALIZATION_DECL xml_iarchive : public xml_iarchive_impl<xml_iarchive> {
 public:
  explicit xml_iarchive(std::istream& is, unsigned int flags = 0);
  ~xml_iarchive() override;
};

}  // namespace archive
}  // namespace quarn

QUARN_SERIALIZATION_REGISTER_ARCHIVE(quarn::archive::xml_iarchive)

#endif
