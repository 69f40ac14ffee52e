// How a type's data reaches an archive. A class provides one of
//
//   template <class Archive> void serialize(Archive& ar, const unsigned int version);      // member
//   template <class Archive> void serialize(Archive& ar, T& t, const unsigned int version); // free
//   template <class Archive> void save(Archive& ar, const unsigned int version) const;    // members
//   template <class Archive> void load(Archive& ar, const unsigned int version);
//   template <class Archive> void save(Archive& ar, const T& t, const unsigned int version); // free
//   template <class Archive> void load(Archive& ar, T& t, const unsigned int version);
//
// Free functions go in the namespace of T or in quarn::serialization (the version argument
// brings that namespace into argument-dependent lookup, which is how the support for the
// standard library types is found).
#ifndef QUARN_SERIALIZATION_SERIALIZATION_HPP
#define QUARN_SERIALIZATION_SERIALIZATION_HPP

#include <quarn/serialization/access.hpp>

#include <type_traits>
#include <utility>

namespace quarn {
namespace serialization {

// The class version as handed to serialize, save and load.
struct version_argument {
  unsigned int value;
  constexpr operator unsigned int() const noexcept { return value; }
};

namespace free_split {

template <class Archive, class T, class = void>
struct has_free_save : std::false_type {};
template <class Archive, class T>
struct has_free_save<Archive, T,
                     decltype(save(std::declval<Archive&>(), std::declval<const T&>(),
                                   std::declval<version_argument>()))> : std::true_type {};

template <class Archive, class T, class = void>
struct has_free_load : std::false_type {};
template <class Archive, class T>
struct has_free_load<Archive, T,
                     decltype(load(std::declval<Archive&>(), std::declval<T&>(),
                                   std::declval<version_argument>()))> : std::true_type {};

template <class Archive, class T>
void call_save(Archive& ar, const T& t, version_argument v) {
  save(ar, t, v);
}
template <class Archive, class T>
void call_load(Archive& ar, T& t, version_argument v) {
  load(ar, t, v);
}

}  // namespace free_split

template <class T>
struct dependent_false : std::false_type {};

// Instantiated for a type that nothing saves or loads: the compiler's message shows the type
// as the argument of this template, under the line of the program that saves or loads it.
template <class T>
struct cannot_save {
  static_assert(
      dependent_false<T>::value,
      "no serialize function saves this type (the argument of "
      "quarn::serialization::cannot_save): for a standard library type include its header "
      "from quarn/serialization/, such as <quarn/serialization/vector.hpp> for std::vector; "
      "for a class of your own define serialize(Archive&, const unsigned int), or "
      "save(Archive&, const unsigned int) const and load");
};
template <class T>
struct cannot_load {
  static_assert(
      dependent_false<T>::value,
      "no serialize function loads this type (the argument of "
      "quarn::serialization::cannot_load): for a standard library type include its header "
      "from quarn/serialization/, such as <quarn/serialization/vector.hpp> for std::vector; "
      "for a class of your own define serialize(Archive&, const unsigned int), or "
      "load(Archive&, const unsigned int) and save");
};

namespace detail {

// What the general serialize below returns, which tells it from a serialize of the type's own.
struct general_serialize {};

// Whether the general serialize finds a member or free function that serializes T.
template <class Archive, class T>
constexpr bool has_split_functions() {
  if constexpr (Archive::is_saving::value) {
    return access::has_member_serialize<Archive, T> || access::has_member_save<Archive, T> ||
           free_split::has_free_save<Archive, T>::value;
  } else {
    return access::has_member_serialize<Archive, T> || access::has_member_load<Archive, T> ||
           free_split::has_free_load<Archive, T>::value;
  }
}

}  // namespace detail

// Used when T has no serialize function of its own: its serialize member, its save and load
// members, or free save and load functions, in that order.
template <class Archive, class T>
detail::general_serialize serialize(Archive& ar, T& t, const unsigned int version) {
  constexpr bool saving = Archive::is_saving::value;
  const version_argument v{version};
  if constexpr (access::has_member_serialize<Archive, T>) {
    access::member_serialize(ar, t, version);
  } else if constexpr (saving && access::has_member_save<Archive, T>) {
    access::member_save(ar, t, version);
  } else if constexpr (!saving && access::has_member_load<Archive, T>) {
    access::member_load(ar, t, version);
  } else if constexpr (saving && free_split::has_free_save<Archive, T>::value) {
    free_split::call_save(ar, static_cast<const T&>(t), v);
  } else if constexpr (!saving && free_split::has_free_load<Archive, T>::value) {
    free_split::call_load(ar, t, v);
  } else if constexpr (saving) {
    static_cast<void>(sizeof(cannot_save<T>));
  } else {
    static_cast<void>(sizeof(cannot_load<T>));
  }
  return {};
}

namespace detail {

// Whether T can be saved (or loaded, by the archive's direction): by a serialize function of
// its own, found as serialize_adl below finds it, or by the general one.
template <class Archive, class T>
constexpr bool is_serializable() {
  using chosen = decltype(serialize(std::declval<Archive&>(), std::declval<T&>(),
                                    std::declval<version_argument>()));
  if constexpr (std::is_same<chosen, general_serialize>::value) {
    return has_split_functions<Archive, T>();
  } else {
    return true;
  }
}

// The one place where the archives call serialize: unqualified, so that a free serialize of
// the type's own namespace is found and preferred to the general one above.
template <class Archive, class T>
void serialize_adl(Archive& ar, T& t, unsigned int version) {
  const version_argument v{version};
  serialize(ar, t, v);
}

}  // namespace detail
}  // namespace serialization
}  // namespace quarn

// Kept for code that spells out the split; save and load members are found without it.
#define QUARN_SERIALIZATION_SPLIT_MEMBER()
#define QUARN_SERIALIZATION_SPLIT_FREE(T)

#endif
