// The wide text output archive behind the polymorphic interface.
//
//   quarn::archive::polymorphic_text_woarchive archive(stream);
//   polymorphic_oarchive& any = archive;
#ifndef QUARN_ARCHIVE_POLYMORPHIC_TEXT_WOARCHIVE_HPP
#define QUARN_ARCHIVE_POLYMORPHIC_TEXT_WOARCHIVE_HPP

#include <quarn/archive/polymorphic_oarchive.hpp>
#include <quarn/archive/text_woarchive.hpp>
#include <quarn/wserialization/visibility.hpp>

#include <ostream>

namespace quarn {
namespace archive {

class QUARN_WSERIALIZATION_DECL polymorphic_text_woarchive : public detail::polymorphic_oarchive_route<text_woarchive_impl<polymorphic_text_woarchive>> {
 public:
  explicit polymorphic_text_woarchive(std::wostream& s, unsigned int flags = 0);
  ~polymorphic_text_woarchive() override;
};

}  // namespace archive
}  // namespace quarn

#endif
