// The text input archive.
//
//   std::ifstream file("catalogue.txt");
//   quarn::archive::text_iarchive ia(file);
//   ia >> catalogue;
#ifndef QUARN_ARCHIVE_TEXT_IARCHIVE_HPP
#define QUARN_ARCHIVE_TEXT_IARCHIVE_HPP

#include <quarn/archive/basic_text_iarchive.hpp>
#include <quarn/archive/basic_text_iprimitive.hpp>
#include <quarn/archive/detail/register_archive.hpp>

#include <cstddef>
#include <istream>
#include <string>
#include <type_traits>

namespace quarn {
namespace archive {

template <class Archive>
class QUARN_SERIALIZATION_DECL text_iarchive_impl : public basic_text_iprimitive<std::istream>,
                                                    public basic_text_iarchive<Archive> {
 public:
  template <class T>
  void load(T& t) {
    basic_text_iprimitive<std::istream>::load(t);
  }
  void load(version_type& t);
  void load(serialization::item_version_type& t);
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
  // A bare pointer does not tell how much room is behind it, so an archive from elsewhere
  // could write past the end: such a load does not compile; pass the capacity instead.
  template <class C, std::enable_if_t<std::is_same<C, char>::value || std::is_same<C, wchar_t>::value, int> = 0>
  void load(C*&) = delete;
  void load(std::string& s);
  void load(std::wstring& ws);
  // The characters of a string whose length has been read: the separator, then exactly
  // `size` characters into `s`, then a terminator (so `s` has room for size + 1). `what`
  // names the string if it cannot be read.
  void load_characters(char* s, std::size_t size, const char* what);
  void load_override(class_name_type& t) { basic_text_iarchive<Archive>::load_override(t); }
  using basic_text_iarchive<Archive>::load_override;

  void init();

 protected:
  text_iarchive_impl(std::istream& is, unsigned int flags);
  ~text_iarchive_impl() = default;
};

class QUARN_SERIALIZATION_DECL text_iarchive : public text_iarchive_impl<text_iarchive> {
 public:
  explicit text_iarchive(std::istream& is, unsigned int flags = 0);
  ~text_iarchive() override;
};

}  // namespace archive
}  // namespace quarn

QUARN_SERIALIZATION_REGISTER_ARCHIVE(quarn::archive::text_iarchive)

#endif
