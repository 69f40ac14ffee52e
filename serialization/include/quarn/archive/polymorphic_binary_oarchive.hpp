// The binary output archive behind the polymorphic interface.
//
//   quarn::archive::polymorphic_binary_oarchive archive(stream);
//   polymorphic_oarchive& any = archive;
#ifndef QUARN_ARCHIVE_POLYMORPHIC_BINARY_OARCHIVE_HPP
#define QUARN_ARCHIVE_POLYMORPHIC_BINARY_OARCHIVE_HPP

#include <quarn/archive/polymorphic_oarchive.hpp>
#include <quarn/archive/binary_oarchive.hpp>

#include <ostream>

namespace quarn {
namespace archive {

class QUARN_SERIALIZATION_DECL polymorphic_binary_oarchive : public detail::polymorphic_oarchive_route<binary_oarchive_impl<polymorphic_binary_oarchive, char, std::char_traits<char>>> {
 public:
  explicit polymorphic_binary_oarchive(std::ostream& s, unsigned int flags = 0);
  ~polymorphic_binary_oarchive() override;
};

}  // namespace archive
}  // namespace quarn

#endif
