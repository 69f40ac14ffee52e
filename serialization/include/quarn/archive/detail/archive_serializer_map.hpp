// The process-wide serializer map of the archive type Archive. The library holds the map of
// each of its archive types; the per-type serializers add themselves when they are created.
#ifndef QUARN_ARCHIVE_DETAIL_ARCHIVE_SERIALIZER_MAP_HPP
#define QUARN_ARCHIVE_DETAIL_ARCHIVE_SERIALIZER_MAP_HPP

#include <quarn/archive/detail/basic_serializer.hpp>

namespace quarn {
namespace archive {
namespace detail {

template <class Archive>
class QUARN_SERIALIZATION_DECL archive_serializer_map {
 public:
  static bool insert(const basic_serializer* bs);
  // Nothing once the map has been destroyed at exit.
  static void erase(const basic_serializer* bs);
  static const basic_serializer* find(const serialization::extended_type_info& type);
};

}  // namespace detail
}  // namespace archive
}  // namespace quarn

#endif
