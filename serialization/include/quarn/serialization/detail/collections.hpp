// Saving and loading standard containers: the element count, the version of the element type,
// then each element.
//
// A count read from an archive is not trusted with memory: room is set aside ahead of the
// elements only for as many as the rest of the input could describe (every element that takes
// room takes at least one character), and all collections being loaded at once share one
// fixed allowance for it; beyond that a container grows as elements actually arrive. Nor is a
// count trusted with time: elements that take nothing from the input (empty classes stored
// without class information) are accepted up to max_elements_without_input per archive, so
// that neither a huge count nor many nested counts of them can keep a load going for ever.
//
// The archive knows tracked objects by address, and pointers loaded later point where it says.
// So elements are loaded where they stay when the container allows it, and otherwise the
// archive is told where every object loaded into an element finally lives.
#ifndef QUARN_SERIALIZATION_DETAIL_COLLECTIONS_HPP
#define QUARN_SERIALIZATION_DETAIL_COLLECTIONS_HPP

#include <quarn/archive/archive_exception.hpp>
#include <quarn/archive/basic_archive.hpp>
#include <quarn/serialization/level.hpp>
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
struct knows_available_input<
    Archive, decltype(static_cast<void>(std::declval<Archive&>().available(std::size_t(), true)))>
    : std::true_type {};

template <class Archive, class = void>
struct knows_consumed_input : std::false_type {};
template <class Archive>
struct knows_consumed_input<
    Archive, decltype(static_cast<void>(std::declval<const Archive&>().consumed()))>
    : std::true_type {};

// Elements that read nothing from the input, over all the collections of one archive.
constexpr std::size_t max_elements_without_input = std::size_t(1) << 20;
// Bytes that the collections of one archive may hold reserved ahead of their elements at once.
constexpr std::size_t reservation_allowance = std::size_t(64) << 20;

// What one archive has spent of the limits above.
class load_allowance {
 public:
  static constexpr const char* key = "quarn::serialization::load_allowance";

  void element_without_input() {
    if (++elements_without_input_ > max_elements_without_input) {
      throw archive::archive_exception(archive::archive_exception::ex_input_stream_error,
                                       "too many elements without data");
    }
  }
  // Takes up to `bytes` of the reservation allowance; returns what it took.
  std::size_t take(std::size_t bytes) noexcept {
    const std::size_t taken = std::min(bytes, reservation_allowance - reserved_);
    reserved_ += taken;
    return taken;
  }
  void give_back(std::size_t bytes) noexcept { reserved_ -= bytes; }

 private:
  std::size_t elements_without_input_ = 0;
  std::size_t reserved_ = 0;
};

template <class Archive>
load_allowance& allowance_of(Archive& ar) {
  return ar.get_helper_collection().template find_helper<load_allowance>(load_allowance::key);
}

// Whether the archive may hand out the address of an element, or of an object inside one,
// while the collection is still loading: then the elements must not move afterwards. Primitive
// values are never tracked, and an empty class stored without class information holds nothing.
template <class T>
constexpr bool may_be_pointed_into() {
  if constexpr (!std::is_class<T>::value || implementation_level<T>::value == primitive_type) {
    return false;
  } else {
    return !(std::is_empty<T>::value && implementation_level<T>::value == object_serializable);
  }
}

// Room for a count of elements of type T, set aside for as long as the collection loads.
template <class T>
class reservation {
 public:
  template <class Archive>
  reservation(Archive& ar, std::size_t count) : allowance_(allowance_of(ar)) {
    std::size_t elements = std::min(count, reservation_allowance / sizeof(T));
    if constexpr (knows_available_input<Archive>::value) {
      // At least one character per element; a stream that cannot tell how much it holds is
      // read ahead only where the elements must not move later.
      elements = ar.available(elements, may_be_pointed_into<T>());
    } else {
      elements = std::min(elements, std::max<std::size_t>(1, (std::size_t(1) << 16) / sizeof(T)));
    }
    const std::size_t taken = allowance_.take(elements * sizeof(T));
    elements_ = taken / sizeof(T);
    allowance_.give_back(taken - elements_ * sizeof(T));
  }
  ~reservation() { allowance_.give_back(elements_ * sizeof(T)); }
  reservation(const reservation&) = delete;
  reservation& operator=(const reservation&) = delete;

  std::size_t elements() const noexcept { return elements_; }

 private:
  load_allowance& allowance_;
  std::size_t elements_ = 0;
};

// Loads the elements of one collection, counting those that read nothing.
template <class Archive>
class element_loader {
 public:
  explicit element_loader(Archive& ar) : ar_(ar), allowance_(allowance_of(ar)) {}

  template <class T>
  void operator()(T& element) {
    if constexpr (knows_consumed_input<Archive>::value) {
      const std::size_t before = ar_.consumed();
      ar_ >> make_nvp("item", element);
      if (ar_.consumed() == before) allowance_.element_without_input();
    } else {
      ar_ >> make_nvp("item", element);
    }
  }

 private:
  Archive& ar_;
  load_allowance& allowance_;
};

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

// list and deque: a new element at the back leaves the others where they are, so each is made
// there first and loaded in place.
template <class Archive, class Sequence>
void load_by_push_back(Archive& ar, Sequence& s) {
  s.clear();
  const std::size_t count = load_collection_count(ar);
  element_loader<Archive> load_element(ar);
  for (std::size_t i = 0; i < count; ++i) {
    s.emplace_back();
    load_element(s.back());
  }
}

// The associative containers place an element by its value, so it is loaded on the side and
// moved in. `insert` returns the element in the container and whether it is the one loaded;
// every object loaded into the element on the side is then recorded where it ended up.
template <class Archive, class Container, class Insert>
void load_by_insertion(Archive& ar, Container& c, Insert insert) {
  using value_type = typename Container::value_type;
  c.clear();
  const std::size_t count = load_collection_count(ar);
  element_loader<Archive> load_element(ar);
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t first_object = ar.object_count();
    value_type element{};
    load_element(element);
    const std::pair<const value_type*, bool> placed = insert(c, std::move(element));
    if (placed.second) {
      ar.relocate_objects(first_object, &element, sizeof(value_type), placed.first);
    } else if (ar.object_count() != first_object) {
      // A duplicate is dropped, and the archive could name objects inside it later.
      throw archive::archive_exception(archive::archive_exception::ex_input_stream_error,
                                       "duplicate element");
    }
  }
}

// set, multiset, map, multimap: the elements were saved in order, so each goes in after the
// one before, at the end (the end iterator survives the clearing).
template <class Archive, class Ordered>
void load_ordered(Archive& ar, Ordered& o) {
  using value_type = typename Ordered::value_type;
  auto hint = o.end();
  load_by_insertion(ar, o, [&hint](Ordered& c, value_type&& element) {
    const std::size_t size = c.size();
    hint = c.insert(hint, std::move(element));
    const std::pair<const value_type*, bool> placed(&*hint, c.size() != size);
    ++hint;
    return placed;
  });
}

// The unordered containers, with unique keys (insert gives an iterator and a flag) or not.
template <class Archive, class Unordered>
void load_unordered(Archive& ar, Unordered& u) {
  using value_type = typename Unordered::value_type;
  load_by_insertion(ar, u, [](Unordered& c, value_type&& element) {
    const auto inserted = c.insert(std::move(element));
    using result = std::decay_t<decltype(inserted)>;
    if constexpr (std::is_same<result, typename Unordered::iterator>::value) {
      return std::pair<const value_type*, bool>(&*inserted, true);
    } else {
      return std::pair<const value_type*, bool>(&*inserted.first, inserted.second);
    }
  });
}

}  // namespace detail
}  // namespace serialization
}  // namespace quarn

#endif
