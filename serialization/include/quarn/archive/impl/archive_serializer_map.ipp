// Definitions of archive_serializer_map<Archive>, for the libraries that instantiate it for
// their archive types. Not for application code.
#ifndef QUARN_ARCHIVE_IMPL_ARCHIVE_SERIALIZER_MAP_IPP
#define QUARN_ARCHIVE_IMPL_ARCHIVE_SERIALIZER_MAP_IPP

#include <quarn/archive/detail/archive_serializer_map.hpp>
#include <quarn/archive/detail/basic_serializer_map.hpp>

namespace quarn {
namespace archive {
namespace detail {

// The map of one archive type, destroyed at exit; serializers of other modules that are
// destroyed later find the flag set and leave it alone. The flag is a plain static bool, so
// it outlives the map.
template <class Archive>
class serializer_map_instance {
 public:
  static basic_serializer_map& get() {
    static holder h;
    return h.map;
  }
  static bool destroyed() noexcept { return destroyed_; }

 private:
  struct holder {
    basic_serializer_map map;
    ~holder() { destroyed_ = true; }
  };
  static bool destroyed_;
};

template <class Archive>
bool serializer_map_instance<Archive>::destroyed_ = false;

template <class Archive>
bool archive_serializer_map<Archive>::insert(const basic_serializer* bs) {
  return serializer_map_instance<Archive>::get().insert(bs);
}

template <class Archive>
void archive_serializer_map<Archive>::erase(const basic_serializer* bs) {
  if (serializer_map_instance<Archive>::destroyed()) return;
  serializer_map_instance<Archive>::get().erase(bs);
}

template <class Archive>
const basic_serializer* archive_serializer_map<Archive>::find(
    const serialization::extended_type_info& type) {
  return serializer_map_instance<Archive>::get().find(type);
}

}  // namespace detail
}  // namespace archive
}  // namespace quarn

#endif
