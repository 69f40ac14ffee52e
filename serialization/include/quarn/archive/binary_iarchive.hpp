// The binary input archive, for archives written by binary_oarchive on a machine with the
// same type sizes and byte order.
//
//   std::ifstream file("catalogue.bin", std::ios::binary);
//   quarn::archive::binary_iarchive ia(file);
//   ia >> catalogue;
#ifndef QUARN_ARCHIVE_BINARY_IARCHIVE_HPP
#define QUARN_ARCHIVE_BINARY_IARCHIVE_HPP

#include <quarn/archive/basic_binary_iarchive.hpp>
#include <quarn/archive/basic_binary_iprimitive.hpp>
#include <quarn/archive/detail/register_archive.hpp>

#include <istream>
#include <streambuf>
#include <string>

namespace quarn {
namespace archive {

template <class Archive, class Elem, class Tr>
class QUARN_SERIALIZATION_DECL binary_iarchive_impl : public basic_binary_iprimitive<Archive, Elem, Tr>,
                                                      public basic_binary_iarchive<Archive> {
 public:
  using basic_binary_iprimitive<Archive, Elem, Tr>::load;
  // The engine's counts and versions, read by the width the archive's version wrote.
  void load(serialization::item_version_type& t) { this->load_override(t); }
  void load(serialization::collection_size_type& t) { this->load_override(t); }

  // Reads and checks the header unless `flags` holds omit_header.
  void init(unsigned int flags);

 protected:
  binary_iarchive_impl(std::basic_streambuf<Elem, Tr>& sb, unsigned int flags);
  binary_iarchive_impl(std::basic_istream<Elem, Tr>& is, unsigned int flags);
  ~binary_iarchive_impl() = default;
};

class QUARN_SERIALIZATION_DECL binary_iarchive
    : public binary_iarchive_impl<binary_iarchive, char, std::char_traits<char>> {
 public:
  explicit binary_iarchive(std::istream& is, unsigned int flags = 0);
  explicit binary_iarchive(std::streambuf& sb, unsigned int flags = 0);
  ~binary_iarchive() override;
};

}  // namespace archive
}  // namespace quarn

QUARN_SERIALIZATION_REGISTER_ARCHIVE(quarn::archive::binary_iarchive)

#endif
