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
  archive::detail::save_array(ar, a.data(), N);
}

template <class Archive, class T, std::size_t N>
void load(Archive& ar, std::array<T, N>& a, const unsigned int) {
  archive::detail::load_fixed_array(ar, a.data(), N);
}

}  // namespace serialization
}  // namespace quarn

#endif
