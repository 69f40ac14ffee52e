// The text output archive behind the polymorphic interface.
//
//   quarn::archive::polymorphic_text_oarchive archive(stream);
//   polymorphic_oarchive& any = archive;
#ifndef QUARN_ARCHIVE_POLYMORPHIC_TEXT_OARCHIVE_HPP
#define QUARN_ARCHIVE_POLYMORPHIC_TEXT_OARCHIVE_HPP

#include <quarn/archive/polymorphic_oarchive.hpp>
#include <quarn/archive/text_oarchive.hpp>

#include <ostream>

namespace quarn {
namespace archive {

class QUARN_SERIALIZATION_DECL polymorphic_text_oarchive : public detail::polymorphic_oarchive_route<text_oarchive_impl<polymorphic_text_oarchive>> {
 public:
  explicit polymorphic_text_oarchive(std::ostream& s, unsigned int flags = 0);
  ~polymorphic_text_oarchive() override;
};

}  // namespace archive
}  // namespace quarn

#endif
