// The wide text input archive, for archives written by text_woarchive.
//
//   std::wifstream file("catalogue.wtxt");
//   quarn::archive::text_wiarchive ia(file);
//   ia >> catalogue;
#ifndef QUARN_ARCHIVE_TEXT_WIARCHIVE_HPP
#define QUARN_ARCHIVE_TEXT_WIARCHIVE_HPP

#include <quarn/archive/basic_text_iarchive.hpp>
#include <quarn/archive/basic_text_iprimitive.hpp>
#include <quarn/archive/detail/register_archive.hpp>
#include <quarn/wserialization/visibility.hpp>

#include <cstddef>
#include <istream>
#include <string>
#include <type_traits>

namespace quarn {
namespace archive {

template <class Archive>
class QUARN_WSERIALIZATION_DECL text_wiarchive_impl : public basic_text_iprimitive<std::wistream>,
                                                      public basic_text_iarchive<Archive> {
 public:
  template <class T>
  void load(T& t) {
    basic_text_iprimitive<std::wistream>::load(t);
  }
  void load(version_type& t);
  void load(serialization::item_version_type& t);
  // Narrow strings: each character is narrowed by the stream's locale; one with no narrow
  // form throws dataflow_exception.
  void load(std::string& s);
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
  // The characters of a narrow string whose length has been read: the separator, then
  // exactly `size` characters into `s`, then a terminator. `what` names the string if it
  // cannot be read.
  void load_characters(char* s, std::size_t size, const char* what);
  void load_override(class_name_type& t) { basic_text_iarchive<Archive>::load_override(t); }
  using basic_text_iarchive<Archive>::load_override;

  void init();

 protected:
  text_wiarchive_impl(std::wistream& is, unsigned int flags);
  ~text_wiarchive_impl() = default;

 private:
  // `count` wide characters of `what` narrowed into `s`.
  void read_narrowed(char* s, std::size_t count, const char* what);
  std::size_t load_length();
};

class QUARN_WSERIALIZATION_DECL text_wiarchive : public text_wiarchive_impl<text_wiarchive> {
 public:
  explicit text_wiarchive(std::wistream& is, unsigned int flags = 0);
  ~text_wiarchive() override;
};

}  // namespace archive
}  // namespace quarn

QUARN_SERIALIZATION_REGISTER_ARCHIVE(quarn::archive::text_wiarchive)

#endif
