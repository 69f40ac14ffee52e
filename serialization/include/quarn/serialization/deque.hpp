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

// push_back never moves the elements already in a deque.
template <class Archive, class T, class Allocator>
void load(Archive& ar, std::deque<T, Allocator>& d, const unsigned int) {
  d.clear();
  detail::load_by_insertion(ar, d, [](auto& c, T&& element) -> const T& {
    c.push_back(std::move(element));
    return c.back();
  });
}

}  // namespace serialization
}  // namespace quarn

#endif
