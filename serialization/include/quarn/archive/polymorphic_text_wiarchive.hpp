// The wide text input archive behind the polymorphic interface.
//
//   quarn::archive::polymorphic_text_wiarchive archive(stream);
//   polymorphic_iarchive& any = archive;
#ifndef QUARN_ARCHIVE_POLYMORPHIC_TEXT_WIARCHIVE_HPP
#define QUARN_ARCHIVE_POLYMORPHIC_TEXT_WIARCHIVE_HPP

#include <quarn/archive/polymorphic_iarchive.hpp>
#include <quarn/archive/text_wiarchive.hpp>
#include <quarn/wserialization/visibility.hpp>

#include <istream>

namespace quarn {
namespace archive {

class QUARN_WSERIALIZATION_DECL polymorphic_text_wiarchive : public detail::polymorphic_iarchive_route<text_wiarchive_impl<polymorphic_text_wiarchive>> {
 public:
  explicit polymorphic_text_wiarchive(std::wistream& s, unsigned int flags = 0);
  ~polymorphic_text_wiarchive() override;
};

}  // namespace archive
}  // namespace quarn

#endif
