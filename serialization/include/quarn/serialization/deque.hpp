/*
 * Stores a std::deque through the shared collection helpers; loading replaces whatever it held.
 */
#ifndef QUARN_SERIALIZATION_DEQUE_HPP
#define QUARN_SERIALIZATION_DEQUE_HPP

#include <quarn/serialization/detail/collections.hpp>

#include <deque>

namespace quarn {
namespace serialization {

template <class Archive, class T, class Allocator>
void save(Archive& ar, const std::deque<T, Allocator>& d, const unsigned int) {
  detail::save_collection(ar, d);
}

template <class Archive, class T, class Allocator>
void load(Archive& ar, std::deque<T, Allocator>& d, const unsigned int) {
  // The old contents are cleared first, so a throw partway leaves d with just the elements made so
  // far.
  detail::load_by_push_back(ar, d);
}

}  // namespace serialization
}  // namespace quarn

#endif
