// The binary output archive: native bytes, fast and compact, for reading back on a machine
// with the same type sizes and byte order (the header records them and the reader checks).
//
//   std::ofstream file("catalogue.bin", std::ios::binary);
//   quarn::archive::binary_oarchive oa(file);
//   oa << catalogue;
#ifndef QUARN_ARCHIVE_BINARY_OARCHIVE_HPP
#define QUARN_ARCHIVE_BINARY_OARCHIVE_HPP

#include <quarn/archive/basic_binary_oarchive.hpp>
#include <quarn/archive/basic_binary_oprimitive.hpp>
#include <quarn/archive/detail/register_archive.hpp>

#include <ostream>
#include <streambuf>
#include <string>

namespace quarn {
namespace archive {

template <class Archive, class Elem, class Tr>
class QUARN_SERIALIZATION_DECL binary_oarchive_impl : public basic_binary_oprimitive<Archive, Elem, Tr>,
                                                      public basic_binary_oarchive<Archive> {
 public:
  using basic_binary_oprimitive<Archive, Elem, Tr>::save;

  // Writes the header unless `flags` holds omit_header.
  void init(unsigned int flags);

 protected:
  binary_oarchive_impl(std::basic_streambuf<Elem, Tr>& sb, unsigned int flags);
  binary_oarchive_impl(std::basic_ostream<Elem, Tr>& os, unsigned int flags);
  ~binary_oarchive_impl() = default;
};

class QUARN_SERIALIZATION_DECL binary_oarchive
    : public binary_oarchive_impl<binary_oarchive, char, std::char_traits<char>> {
 public:
  explicit binary_oarchive(std::ostream& os, unsigned int flags = 0);
  explicit binary_oarchive(std::streambuf& sb, unsigned int flags = 0);
  ~binary_oarchive() override;
};

}  // namespace archive
}  // namespace quarn

QUARN_SERIALIZATION_REGISTER_ARCHIVE(quarn::archive::binary_oarchive)

#endif
