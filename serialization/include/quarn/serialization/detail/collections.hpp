// Saving and loading standard containers: the element count, the version of the element type,
// then each element.
//
// A count read from an archive is not trusted with memory: room is reserved ahead only for as
// many elements as the rest of the stream could hold (or a small number when the stream cannot
// tell); beyond that the container grows as elements actually arrive. Nor is it trusted with
// time: elements that take nothing from the stream (empty classes stored without class
// information) are accepted up to max_elements_without_input per collection, so that a huge
// count of them cannot keep a load going for ever.
#ifndef QUARN_SERIALIZATION_DETAIL_COLLECTIONS_HPP
#define QUARN_SERIALIZATION_DETAIL_COLLECTIONS_HPP

#include <quarn/archive/archive_exception.hpp>
#include <quarn/archive/basic_archive.hpp>
#include <quarn/serialization/nvp.hpp>
#include <quarn/serialization/version.hpp>

#include <algorithm>
#include <cstddef>
#include <type_traits>
#include <utility>

namespace quarn {
namespace serialization {
namespace detail {

template <class Archive, class = void>
struct knows_available_input : std::false_type {};
template <class Archive>
struct knows_available_input<Archive, decltype(static_cast<void>(std::declval<Archive&>().available()))>
    : std::true_type {};

template <class Archive, class = void>
struct knows_consumed_input : std::false_type {};
template <class Archive>
struct knows_consumed_input<Archive, decltype(static_cast<void>(std::declval<const Archive&>().consumed()))>
    : std::true_type {};

constexpr std::size_t max_elements_without_input = std::size_t(1) << 20;

// Loads the elements of one collection, counting those that read nothing.
template <class Archive>
class element_loader {
 public:
  explicit element_loader(Archive& ar) : ar_(ar) {}

  template <class T>
  void operator()(T& element) {
    if constexpr (knows_consumed_input<Archive>::value) {
      const std::size_t before = ar_.consumed();
      ar_ >> make_nvp("item", element);
      if (ar_.consumed() == before && ++idle_ > max_elements_without_input) {
        throw ::quarn::archive::archive_exception(::quarn::archive::archive_exception::ex_input_stream_error,
                                         "too many elements without data");
      }
    } else {
      ar_ >> make_nvp("item", element);
    }
  }

 private:
  Archive& ar_;
  std::size_t idle_ = 0;
};

// How many elements of type T to reserve for a count read from the archive.
template <class T, class Archive>
std::size_t reservable(Archive& ar, std::size_t count) {
  constexpr std::size_t small = std::max<std::size_t>(1, (std::size_t(1) << 16) / sizeof(T));
  if (count <= small) return count;
  // Every element takes at least one character of the stream.
  if constexpr (knows_available_input<Archive>::value) {
    if (count <= ar.available()) return count;
  }
  return small;
}

template <class Archive, class Container>
void save_collection(Archive& ar, const Container& c) {
  const collection_size_type count(c.size());
  ar << make_nvp("count", count);
  const item_version_type item_version(version<typename Container::value_type>::value);
  ar << make_nvp("item_version", item_version);
  for (const auto& element : c) ar << make_nvp("item", element);
}

template <class Archive>
std::size_t load_collection_count(Archive& ar) {
  collection_size_type count;
  ar >> make_nvp("count", count);
  item_version_type item_version;
  ar >> make_nvp("item_version", item_version);
  return count;
}

// For containers whose elements stay where they are inserted (list, deque, the associative
// ones): the container is emptied, then each element is loaded on the side, inserted, and its
// new address told to the archive so that pointers to it, or into it, find it.
template <class Archive, class Container, class Insert>
void load_by_insertion(Archive& ar, Container& c, Insert insert) {
  using value_type = typename Container::value_type;
  c.clear();
  const std::size_t count = load_collection_count(ar);
  element_loader<Archive> load_element(ar);
  for (std::size_t i = 0; i < count; ++i) {
    value_type element{};
    load_element(element);
    const value_type& inserted = insert(c, std::move(element));
    ar.reset_object_address(&inserted, &element);
  }
}

// list and deque: push_back never moves the elements already there.
template <class Archive, class Sequence>
void load_by_push_back(Archive& ar, Sequence& s) {
  using value_type = typename Sequence::value_type;
  load_by_insertion(ar, s, [](Sequence& c, value_type&& element) -> const value_type& {
    c.push_back(std::move(element));
    return c.back();
  });
}

// set, multiset, map, multimap: the elements were saved in order, so each goes in after the
// one before, at the end (the end iterator survives the clearing).
template <class Archive, class Ordered>
void load_ordered(Archive& ar, Ordered& o) {
  using value_type = typename Ordered::value_type;
  auto hint = o.end();
  load_by_insertion(ar, o, [&hint](Ordered& c, value_type&& element) -> const value_type& {
    hint = c.insert(hint, std::move(element));
    return *hint++;
  });
}

// The unordered containers, with unique keys (insert gives an iterator and a flag) or not.
template <class Archive, class Unordered>
void load_unordered(Archive& ar, Unordered& u) {
  using value_type = typename Unordered::value_type;
  load_by_insertion(ar, u, [](Unordered& c, value_type&& element) -> const value_type& {
    const auto inserted = c.insert(std::move(element));
    if constexpr (std::is_same<std::decay_t<decltype(inserted)>, typename Unordered::iterator>::value) {
      return *inserted;
    } else {
      return *inserted.first;
    }
  });
}

}  // namespace detail
}  // namespace serialization
}  // namespace quarn

#endif
