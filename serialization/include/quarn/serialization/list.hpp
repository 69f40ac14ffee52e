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
  l.clear();
  detail::load_by_insertion(ar, l, [](auto& c, T&& element) -> const T& {
    c.push_back(std::move(element));
    return c.back();
  });
}

}  // namespace serialization
}  // namespace quarn

#endif
