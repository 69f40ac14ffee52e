// std::unordered_set and std::unordered_multiset.
#ifndef QUARN_SERIALIZATION_UNORDERED_SET_HPP
#define QUARN_SERIALIZATION_UNORDERED_SET_HPP

#include <quarn/serialization/detail/collections.hpp>

#include <unordered_set>

namespace quarn {
namespace serialization {

// Hasher and equality are deduced as template parameters, so sets with custom ones match this
// overload as well.
template <class Archive, class K, class H, class E, class A>
void save(Archive& ar, const std::unordered_set<K, H, E, A>& s, const unsigned int) {
  detail::save_collection(ar, s);
}
// Goes through load_unordered, not the load_ordered of std::set, although both containers hold
// bare keys.
template <class Archive, class K, class H, class E, class A>
void load(Archive& ar, std::unordered_set<K, H, E, A>& s, const unsigned int) {
  detail::load_unordered(ar, s);
}

template <class Archive, class K, class H, class E, class A>
void save(Archive& ar, const std::unordered_multiset<K, H, E, A>& s, const unsigned int) {
  detail::save_collection(ar, s);
}
// The helper is shared with std::unordered_set, so changes to it must suit both unique and
// repeated keys.
template <class Archive, class K, class H, class E, class A>
void load(Archive& ar, std::unordered_multiset<K, H, E, A>& s, const unsigned int) {
  detail::load_unordered(ar, s);
}

}  // namespace serialization
}  // namespace quarn

#endif
