// std::map and std::multimap.
#ifndef QUARN_SERIALIZATION_MAP_HPP
#define QUARN_SERIALIZATION_MAP_HPP

#include <quarn/serialization/detail/collections.hpp>
#include <quarn/serialization/utility.hpp>

#include <map>

namespace quarn {
namespace serialization {
namespace detail {

template <class Archive, class Map>
void load_map(Archive& ar, Map& m) {
  m.clear();
  auto hint = m.begin();
  load_by_insertion(ar, m, [&hint](Map& c, typename Map::value_type&& element) -> const typename Map::value_type& {
    hint = c.insert(hint, std::move(element));
    return *hint++;
  });
}

}  // namespace detail

template <class Archive, class K, class T, class Compare, class Allocator>
void save(Archive& ar, const std::map<K, T, Compare, Allocator>& m, const unsigned int) {
  detail::save_collection(ar, m);
}
template <class Archive, class K, class T, class Compare, class Allocator>
void load(Archive& ar, std::map<K, T, Compare, Allocator>& m, const unsigned int) {
  detail::load_map(ar, m);
}

template <class Archive, class K, class T, class Compare, class Allocator>
void save(Archive& ar, const std::multimap<K, T, Compare, Allocator>& m, const unsigned int) {
  detail::save_collection(ar, m);
}
template <class Archive, class K, class T, class Compare, class Allocator>
void load(Archive& ar, std::multimap<K, T, Compare, Allocator>& m, const unsigned int) {
  detail::load_map(ar, m);
}

}  // namespace serialization
}  // namespace quarn

#endif
