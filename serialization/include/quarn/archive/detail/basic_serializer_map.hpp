// The serializers of one archive type, one per class, found by the class's descriptor.
#ifndef QUARN_ARCHIVE_DETAIL_BASIC_SERIALIZER_MAP_HPP
#define QUARN_ARCHIVE_DETAIL_BASIC_SERIALIZER_MAP_HPP

#include <quarn/archive/detail/basic_serializer.hpp>

#include <set>

namespace quarn {
namespace archive {
namespace detail {

class QUARN_SERIALIZATION_DECL basic_serializer_map {
 public:
  basic_serializer_map() = default;
  basic_serializer_map(const basic_serializer_map&) = delete;
  basic_serializer_map& operator=(const basic_serializer_map&) = delete;

  // Adds `bs` unless the class already has a serializer here; always true.
  bool insert(const basic_serializer* bs);
  // Removes every entry that is this very serializer.
  void erase(const basic_serializer* bs);
  const basic_serializer* find(const serialization::extended_type_info& type) const;

 private:
  struct by_descriptor {
    bool operator()(const basic_serializer* a, const basic_serializer* b) const;
  };
  std::set<const basic_serializer*, by_descriptor> serializers_;
};

}  // namespace detail
}  // namespace archive
}  // namespace quarn

#endif
