// The wide XML output archive behind the polymorphic interface.
//
//   quarn::archive::polymorphic_xml_woarchive archive(stream);
//   polymorphic_oarchive& any = archive;
#ifndef QUARN_ARCHIVE_POLYMORPHIC_XML_WOARCHIVE_HPP
#define QUARN_ARCHIVE_POLYMORPHIC_XML_WOARCHIVE_HPP

#include <quarn/archive/polymorphic_oarchive.hpp>
#include <quarn/archive/xml_woarchive.hpp>
#include <quarn/wserialization/visibility.hpp>

#include <ostream>

namespace quarn {
namespace archive {

class QUARN_WSERIALIZATION_DECL polymorphic_xml_woarchive : public detail::polymorphic_oarchive_route<xml_woarchive_impl<polymorphic_xml_woarchive>> {
 public:
  explicit polymorphic_xml_woarchive(std::wostream& s, unsigned int flags = 0);
  ~polymorphic_xml_woarchive() override;
};

}  // namespace archive
}  // namespace quarn

#endif
