// The XML input archive behind the polymorphic interface.
//
//   quarn::archive::polymorphic_xml_iarchive archive(stream);
//   polymorphic_iarchive& any = archive;
#ifndef QUARN_ARCHIVE_POLYMORPHIC_XML_IARCHIVE_HPP
#define QUARN_ARCHIVE_POLYMORPHIC_XML_IARCHIVE_HPP

#include <quarn/archive/polymorphic_iarchive.hpp>
#include <quarn/archive/xml_iarchive.hpp>

#include <istream>

namespace quarn {
namespace archive {

class QUARN_SERIALIZATION_DECL polymorphic_xml_iarchive : public detail::polymorphic_iarchive_route<xml_iarchive_impl<polymorphic_xml_iarchive>> {
 public:
  explicit polymorphic_xml_iarchive(std::istream& s, unsigned int flags = 0);
  ~polymorphic_xml_iarchive() override;
};

}  // namespace archive
}  // namespace quarn

#endif
