// The text input archive behind the polymorphic interface.
//
//   quarn::archive::polymorphic_text_iarchive archive(stream);
//   polymorphic_iarchive& any = archive;
#ifndef QUARN_ARCHIVE_POLYMORPHIC_TEXT_IARCHIVE_HPP
#define QUARN_ARCHIVE_POLYMORPHIC_TEXT_IARCHIVE_HPP

#include <quarn/archive/polymorphic_iarchive.hpp>
#include <quarn/archive/text_iarchive.hpp>

#include <istream>

namespace quarn {
namespace archive {

class QUARN_SERIALIZATION_DECL polymorphic_text_iarchive : public detail::polymorphic_iarchive_route<text_iarchive_impl<polymorphic_text_iarchive>> {
 public:
  explicit polymorphic_text_iarchive(std::istream& s, unsigned int flags = 0);
  ~polymorphic_text_iarchive() override;
};

}  // namespace archive
}  // namespace quarn

#endif
