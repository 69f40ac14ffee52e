// Creates the library's registries when the library is loaded, in a fixed order, so that they
// exist before any other module registers its types and are destroyed, in the reverse order,
// only after the modules loaded later have let go of them.
#include "registries.hpp"

#include <quarn/archive/detail/archive_kinds.hpp>
#include <quarn/archive/impl/archive_serializer_map.ipp>

namespace quarn {
namespace archive {
namespace detail {
namespace {

template <class... Archives>
void create_serializer_maps() {
  (serializer_map_instance<Archives>::get(), ...);
}

bool create_registries() {
  using serialization::detail::exit_tracked;
  create_serializer_maps<binary_iarchive, binary_oarchive>();
  exit_tracked<serialization::detail::key_registry>::instance();
  exit_tracked<serialization::detail::typeid_registry>::instance();
  create_serializer_maps<polymorphic_binary_iarchive, polymorphic_binary_oarchive, polymorphic_iarchive,
                         polymorphic_oarchive, polymorphic_text_iarchive, polymorphic_text_oarchive,
                         polymorphic_xml_iarchive, polymorphic_xml_oarchive>();
  create_serializer_maps<text_iarchive, text_oarchive>();
  exit_tracked<serialization::detail::caster_registry>::instance();
  create_serializer_maps<xml_iarchive, xml_oarchive>();
  return true;
}

const bool registries_created = create_registries();

}  // namespace
}  // namespace detail
}  // namespace archive
}  // namespace quarn
