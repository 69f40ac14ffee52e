// std::map and std::multimap.
#ifndef QUARN_SERIALIZATION_MAP_HPP
#define QUARN_SERIALIZATION_MAP_HPP

#include <quarn/serialization/detail/collections.hpp>
#include <quarn/serialization/utility.hpp>

#include <map>

namespace quarn {
namespace serialization {
// Lookup finds this through the version argument, whose type lives in this namespace; the map's
// own type brings in std and the namespaces of its template arguments.
template <class Archive, class K, class T, class Compare, class Allocator>
void save(Archive& ar, const std::map<K, T, Compare, Allocator>& m, const unsigned int) {
  detail::save_collection(ar, m);
}
template <class Archive, class K, class T, class Compare, class Allocator>
void load(Archive& ar, std::map<K, T, Compare, Allocator>& m, const unsigned int) {
  detail::load_ordered(ar, m);
}

// No std::map overload matches a std::multimap, so without this pair saving one would end at the
// cannot_save assertion.
template <class Archive, class K, class T, class Compare, class Allocator>
void save(Archive& ar, const std::multimap<K, T, Compare, Allocator>& m, const unsigned int) {
  detail::save_collection(ar, m);
}
// Equal keys can occur here, unlike in std::map, so a change to load_ordered must suit both
// containers.
template <class Archive, class K, class T, class Compare, class Allocator>
void load(Archive& ar, std::multimap<K, T, Compare, Allocator>& m, const unsigned int) {
  detail::load_ordered(ar, m);
}

}  // namespace serialization
}  // namespace quarn

#endif
