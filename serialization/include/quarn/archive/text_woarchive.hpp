// The wide text output archive: the text format over a wchar_t stream, each character stored
// as its 4 bytes unless the archive leaves the stream's own conversion in place.
//
//   std::wofstream file("catalogue.wtxt");
//   quarn::archive::text_woarchive oa(file);
//   oa << catalogue;
#ifndef QUARN_ARCHIVE_TEXT_WOARCHIVE_HPP
#define QUARN_ARCHIVE_TEXT_WOARCHIVE_HPP

#include <quarn/archive/basic_text_oarchive.hpp>
#include <quarn/archive/basic_text_oprimitive.hpp>
#include <quarn/archive/detail/register_archive.hpp>
#include <quarn/wserialization/visibility.hpp>

#include <cstddef>
#include <ostream>
#include <string>

namespace quarn {
namespace archive {

template <class Archive>
class QUARN_WSERIALIZATION_DECL text_woarchive_impl : public basic_text_oprimitive<std::wostream>,
                                                      public basic_text_oarchive<Archive> {
 public:
  template <class T>
  void save(const T& t) {
    this->newtoken();
    basic_text_oprimitive<std::wostream>::save(t);
  }
  void save(const version_type& t);
  void save(const serialization::item_version_type& t);
  // Narrow strings: their length, then each character widened by the stream's locale; a
  // character that does not narrow back to itself throws dataflow_exception.
  void save(const char* s);
  void save(const std::string& s);
  // Wide strings: their length, then their characters.
  void save(const wchar_t* ws);
  void save(const std::wstring& ws);
  void save_binary(const void* address, std::size_t count);

 protected:
  text_woarchive_impl(std::wostream& os, unsigned int flags);
  ~text_woarchive_impl() = default;

 private:
  void save_narrow(const char* s, std::size_t length);
  void save_wide(const wchar_t* ws, std::size_t length);
};

class QUARN_WSERIALIZATION_DECL text_woarchive : public text_woarchive_impl<text_woarchive> {
 public:
  explicit text_woarchive(std::wostream& os, unsigned int flags = 0);
  ~text_woarchive() override;
};

}  // namespace archive
}  // namespace quarn

QUARN_SERIALIZATION_REGISTER_ARCHIVE(quarn::archive::text_woarchive)

#endif
