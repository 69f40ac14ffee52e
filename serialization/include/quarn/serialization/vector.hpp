#ifndef QUARN_SERIALIZATION_VECTOR_HPP
#define QUARN_SERIALIZATION_VECTOR_HPP

#include <quarn/serialization/detail/collections.hpp>

#include <vector>

namespace quarn {
namespace serialization {

template <class Archive, class T, class Allocator>
void save(Archive& ar, const std::vector<T, Allocator>& v, const unsigned int) {
  detail::save_collection(ar, v);
}

// Elements are loaded in place, so that the addresses the archive records for them stay valid
// as long as the vector does not grow past the room reserved for the announced count.
template <class Archive, class T, class Allocator>
void load(Archive& ar, std::vector<T, Allocator>& v, const unsigned int) {
  const std::size_t count = detail::load_collection_count(ar);
  v.clear();
  v.reserve(detail::reservable<T>(ar, count));
  for (std::size_t i = 0; i < count; ++i) {
    v.emplace_back();
    ar >> make_nvp("item", v.back());
  }
}

template <class Archive, class Allocator>
void save(Archive& ar, const std::vector<bool, Allocator>& v, const unsigned int) {
  const collection_size_type count(v.size());
  ar << make_nvp("count", count);
  for (const bool bit : v) ar << make_nvp("item", bit);
}

template <class Archive, class Allocator>
void load(Archive& ar, std::vector<bool, Allocator>& v, const unsigned int) {
  collection_size_type count;
  ar >> make_nvp("count", count);
  v.clear();
  v.reserve(detail::reservable<bool>(ar, count));
  for (std::size_t i = 0; i < count; ++i) {
    bool bit = false;
    ar >> make_nvp("item", bit);
    v.push_back(bit);
  }
}

}  // namespace serialization
}  // namespace quarn

#endif
