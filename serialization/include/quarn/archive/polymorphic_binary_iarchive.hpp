// The binary input archive behind the polymorphic interface.
//
//   quarn::archive::polymorphic_binary_iarchive archive(stream);
//   polymorphic_iarchive& any = archive;
#ifndef QUARN_ARCHIVE_POLYMORPHIC_BINARY_IARCHIVE_HPP
#define QUARN_ARCHIVE_POLYMORPHIC_BINARY_IARCHIVE_HPP

#include <quarn/archive/polymorphic_iarchive.hpp>
#include <quarn/archive/binary_iarchive.hpp>

#include <istream>

namespace quarn {
namespace archive {

class QUARN_SERIALIZATION_DECL polymorphic_binary_iarchive : public detail::polymorphic_iarchive_route<binary_iarchive_impl<polymorphic_binary_iarchive, char, std::char_traits<char>>> {
 public:
  explicit polymorphic_binary_iarchive(std::istream& s, unsigned int flags = 0);
  ~polymorphic_binary_iarchive() override;
};

}  // namespace archive
}  // namespace quarn

#endif
