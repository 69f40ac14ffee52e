// std::unordered_map and std::unordered_multimap.
#ifndef QUARN_SERIALIZATION_UNORDERED_MAP_HPP
#define QUARN_SERIALIZATION_UNORDERED_MAP_HPP

#include <quarn/serialization/detail/collections.hpp>
#include <quarn/serialization/utility.hpp>

#include <unordered_map>

namespace quarn {
namespace serialization {
// The elements are std::pair<const K, T>, which is why utility.hpp is included: its serialize
// casts the const off the key so that a load can fill it.
template <class Archive, class K, class T, class H, class E, class A>
void save(Archive& ar, const std::unordered_map<K, T, H, E, A>& m, const unsigned int) {
  detail::save_collection(ar, m);
}
template <class Archive, class K, class T, class H, class E, class A>
void load(Archive& ar, std::unordered_map<K, T, H, E, A>& m, const unsigned int) {
  detail::load_unordered(ar, m);
}

// Equal multimaps may iterate in different orders, so do not rely on equal containers giving
// identical archives.
template <class Archive, class K, class T, class H, class E, class A>
void save(Archive& ar, const std::unordered_multimap<K, T, H, E, A>& m, const unsigned int) {
  detail::save_collection(ar, m);
}
// Uses the same helper as the unique-key map, which therefore has to cope with repeated keys too.
template <class Archive, class K, class T, class H, class E, class A>
void load(Archive& ar, std::unordered_multimap<K, T, H, E, A>& m, const unsigned int) {
  detail::load_unordered(ar, m);
}

}  // namespace serialization
}  // namespace quarn

#endif
