/*
 * Saves and loads std::list by passing it whole to shared collection helpers; the general
 * serialize reaches these free functions through argument-dependent lookup on its version
 * argument.
 */
#ifndef QUARN_SERIALIZATION_LIST_HPP
#define QUARN_SERIALIZATION_LIST_HPP

#include <quarn/serialization/detail/collections.hpp>

#include <list>

namespace quarn {
namespace serialization {

template <class Archive, class T, class Allocator>
void save(Archive& ar, const std::list<T, Allocator>& l, const unsigned int) {
  detail::save_collection(ar, l);
}

template <class Archive, class T, class Allocator>
void load(Archive& ar, std::list<T, Allocator>& l, const unsigned int) {
  detail::load_by_push_back(ar, l);
}

}  // namespace serialization
}  // namespace quarn

#endif
