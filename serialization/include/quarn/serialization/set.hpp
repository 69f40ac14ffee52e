// std::set and std::multiset.
#ifndef QUARN_SERIALIZATION_SET_HPP
#define QUARN_SERIALIZATION_SET_HPP

#include <quarn/serialization/detail/collections.hpp>

#include <set>

namespace quarn {
namespace serialization {
namespace detail {

template <class Archive, class Set>
void load_set(Archive& ar, Set& s) {
  s.clear();
  auto hint = s.begin();
  load_by_insertion(ar, s, [&hint](Set& c, typename Set::value_type&& element) -> const typename Set::value_type& {
    hint = c.insert(hint, std::move(element));
    return *hint++;
  });
}

}  // namespace detail

template <class Archive, class K, class Compare, class Allocator>
void save(Archive& ar, const std::set<K, Compare, Allocator>& s, const unsigned int) {
  detail::save_collection(ar, s);
}
template <class Archive, class K, class Compare, class Allocator>
void load(Archive& ar, std::set<K, Compare, Allocator>& s, const unsigned int) {
  detail::load_set(ar, s);
}

template <class Archive, class K, class Compare, class Allocator>
void save(Archive& ar, const std::multiset<K, Compare, Allocator>& s, const unsigned int) {
  detail::save_collection(ar, s);
}
template <class Archive, class K, class Compare, class Allocator>
void load(Archive& ar, std::multiset<K, Compare, Allocator>& s, const unsigned int) {
  detail::load_set(ar, s);
}

}  // namespace serialization
}  // namespace quarn

#endif
