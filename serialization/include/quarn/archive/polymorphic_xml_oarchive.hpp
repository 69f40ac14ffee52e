// The XML output archive behind the polymorphic interface.
//
//   quarn::archive::polymorphic_xml_oarchive archive(stream);
//   polymorphic_oarchive& any = archive;
#ifndef QUARN_ARCHIVE_POLYMORPHIC_XML_OARCHIVE_HPP
#define QUARN_ARCHIVE_POLYMORPHIC_XML_OARCHIVE_HPP

#include <quarn/archive/polymorphic_oarchive.hpp>
#include <quarn/archive/xml_oarchive.hpp>

#include <ostream>

namespace quarn {
namespace archive {

class QUARN_SERIALIZATION_DECL polymorphic_xml_oarchive : public detail::polymorphic_oarchive_route<xml_oarchive_impl<polymorphic_xml_oarchive>> {
 public:
  explicit polymorphic_xml_oarchive(std::ostream& s, unsigned int flags = 0);
  ~polymorphic_xml_oarchive() override;
};

}  // namespace archive
}  // namespace quarn

#endif
