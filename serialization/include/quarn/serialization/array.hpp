// std::array, stored like a built-in array: the element count, then the elements.
#ifndef QUARN_SERIALIZATION_ARRAY_HPP
#define QUARN_SERIALIZATION_ARRAY_HPP

#include <quarn/archive/basic_archive.hpp>
#include <quarn/archive/detail/iserializer.hpp>
#include <quarn/serialization/nvp.hpp>

#include <array>
#include <cstddef>

namespace quarn {
namespace serialization {

template <class Archive, class T, std::size_t N>
void save(Archive& ar, const std::array<T, N>& a, const unsigned int) {
  const collection_size_type count(N);
  ar << make_nvp("count", count);
  for (const T& element : a) ar << make_nvp("item", element);
}

template <class Archive, class T, std::size_t N>
void load(Archive& ar, std::array<T, N>& a, const unsigned int) {
  archive::detail::load_fixed_array(ar, a.data(), N);
}

}  // namespace serialization
}  // namespace quarn

#endif
