// std::set and std::multiset.
#ifndef QUARN_SERIALIZATION_SET_HPP
#define QUARN_SERIALIZATION_SET_HPP

#include <quarn/serialization/detail/collections.hpp>

#include <set>

namespace quarn {
namespace serialization {
// The version parameter has no name because the stored class version changes nothing in how a set
// is written.
template <class Archive, class K, class Compare, class Allocator>
void save(Archive& ar, const std::set<K, Compare, Allocator>& s, const unsigned int) {
  detail::save_collection(ar, s);
}
// Shares load_ordered with std::multiset below, so a change to that helper must hold for unique
// keys and for repeated ones.
template <class Archive, class K, class Compare, class Allocator>
void load(Archive& ar, std::set<K, Compare, Allocator>& s, const unsigned int) {
  detail::load_ordered(ar, s);
}

// A separate overload is needed because std::multiset is a template unrelated to std::set.
template <class Archive, class K, class Compare, class Allocator>
void save(Archive& ar, const std::multiset<K, Compare, Allocator>& s, const unsigned int) {
  detail::save_collection(ar, s);
}
template <class Archive, class K, class Compare, class Allocator>
void load(Archive& ar, std::multiset<K, Compare, Allocator>& s, const unsigned int) {
  detail::load_ordered(ar, s);
}

}  // namespace serialization
}  // namespace quarn

#endif
