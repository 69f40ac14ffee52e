#ifndef QUARN_SERIALIZATION_VECTOR_HPP
#define QUARN_SERIALIZATION_VECTOR_HPP

#include <quarn/serialization/detail/arithmetic_blocks.hpp>
#include <quarn/serialization/detail/collections.hpp>

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <vector>

namespace quarn {
namespace serialization {

template <class Archive, class T, class Allocator>
void save(Archive& ar, const std::vector<T, Allocator>& v, const unsigned int) {
  if constexpr (detail::as_block<Archive, T>()) {
    const collection_size_type count(v.size());
    ar << make_nvp("count", count);
    const item_version_type item_version(version<T>::value);
    ar << make_nvp("item_version", item_version);
    detail::save_block(ar, v.data(), v.size());
  } else {
    detail::save_collection(ar, v);
  }
}

namespace detail {

// Makes room for more elements of a vector being loaded. The archive may already know loaded
// elements, or objects inside them, by address; it is told where they moved while the old
// storage still exists (and refuses the move if it has handed out any of those addresses).
template <class Archive, class T, class Allocator>
void grow_loaded_vector(Archive& ar, std::vector<T, Allocator>& v, std::size_t first_object, std::size_t wanted) {
  std::vector<T, Allocator> bigger(v.get_allocator());
  bigger.reserve(std::min(wanted, std::max<std::size_t>(1, v.capacity() * 2)));
  std::move(v.begin(), v.end(), std::back_inserter(bigger));
  if (!v.empty()) ar.relocate_objects(first_object, v.data(), v.size() * sizeof(T), bigger.data());
  v.swap(bigger);
}

}  // namespace detail

// Elements are loaded in place, so that the addresses the archive records for them are the
// ones they keep.
template <class Archive, class T, class Allocator>
void load(Archive& ar, std::vector<T, Allocator>& v, const unsigned int) {
  const std::size_t count = detail::load_collection_count(ar);
  v.clear();
  if constexpr (detail::as_block<Archive, T>()) {
    detail::load_block<T>(ar, count, [&v](std::size_t size) { v.resize(size); }, [&v] { return v.data(); });
  } else {
    const detail::reservation<T> reserved(ar, count);
    v.reserve(reserved.elements());
    const std::size_t first_object = ar.object_count();
    detail::element_loader<Archive> load_element(ar);
    for (std::size_t i = 0; i < count; ++i) {
      if (v.size() == v.capacity()) detail::grow_loaded_vector(ar, v, first_object, count);
      v.emplace_back();
      load_element(v.back());
    }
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
  const detail::reservation<bool> reserved(ar, count);
  v.reserve(reserved.elements());
  for (std::size_t i = 0; i < count; ++i) {
    bool bit = false;
    ar >> make_nvp("item", bit);
    v.push_back(bit);
  }
}

}  // namespace serialization
}  // namespace quarn

#endif
