// The wide XML input archive behind the polymorphic interface.
//
//   quarn::archive::polymorphic_xml_wiarchive archive(stream);
//   polymorphic_iarchive& any = archive;
#ifndef QUARN_ARCHIVE_POLYMORPHIC_XML_WIARCHIVE_HPP
#define QUARN_ARCHIVE_POLYMORPHIC_XML_WIARCHIVE_HPP

#include <quarn/archive/polymorphic_iarchive.hpp>
#include <quarn/archive/xml_wiarchive.hpp>
#include <quarn/wserialization/visibility.hpp>

#include <istream>

namespace quarn {
namespace archive {

class QUARN_WSERIALIZATION_DECL polymorphic_xml_wiarchive : public detail::polymorphic_iarchive_route<xml_wiarchive_impl<polymorphic_xml_wiarchive>> {
 public:
  explicit polymorphic_xml_wiarchive(std::wistream& s, unsigned int flags = 0);
  ~polymorphic_xml_wiarchive() override;
};

}  // namespace archive
}  // namespace quarn

#endif
