// The text output archive.
//
//   std::ofstream file("catalogue.txt");
//   quarn::archive::text_oarchive oa(file);
//   oa << catalogue;
//
// The archive is complete when the text_oarchive is destroyed (it ends the last line then).
#ifndef QUARN_ARCHIVE_TEXT_OARCHIVE_HPP
#define QUARN_ARCHIVE_TEXT_OARCHIVE_HPP

#include <quarn/archive/basic_text_oarchive.hpp>
#include <quarn/archive/basic_text_oprimitive.hpp>
#include <quarn/archive/detail/register_archive.hpp>

#include <cstddef>
#include <ostream>
#include <string>

namespace quarn {
namespace archive {

template <class Archive>
class QUARN_SERIALIZATION_DECL text_oarchive_impl : public basic_text_oprimitive<std::ostream>,
                                                    public basic_text_oarchive<Archive> {
 public:
  template <class T>
  void save(const T& t) {
    this->newtoken();
    basic_text_oprimitive<std::ostream>::save(t);
  }
  void save(const version_type& t);
  void save(const serialization::item_version_type& t);
  // Strings are their length and then their characters exactly as they are.
  void save(const char* s);
  void save(const std::string& s);
  // Wide strings are their length and then the bytes of their units.
  void save(const wchar_t* ws);
  void save(const std::wstring& ws);
  void save_binary(const void* address, std::size_t count);

 protected:
  text_oarchive_impl(std::ostream& os, unsigned int flags);
  ~text_oarchive_impl() = default;

 private:
  // A string: its length, a separator, then its characters as raw bytes.
  template <class Char>
  void save_characters(const Char* s, std::size_t length);
};

class QUARN_SERIALIZATION_DECL text_oarchive : public text_oarchive_impl<text_oarchive> {
 public:
  explicit text_oarchive(std::ostream& os, unsigned int flags = 0);
  ~text_oarchive() override;
};

}  // namespace archive
}  // namespace quarn

QUARN_SERIALIZATION_REGISTER_ARCHIVE(quarn::archive::text_oarchive)

#endif
