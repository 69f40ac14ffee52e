// Loading any value: the per-type serializers the engine calls, and the dispatch that decides
// whether a value is a primitive, an object, an array or a pointer.
#ifndef QUARN_ARCHIVE_DETAIL_ISERIALIZER_HPP
#define QUARN_ARCHIVE_DETAIL_ISERIALIZER_HPP

#include <quarn/archive/archive_exception.hpp>
#include <quarn/archive/detail/archive_serializer_map.hpp>
#include <quarn/archive/detail/basic_iarchive.hpp>
#include <quarn/archive/detail/oserializer.hpp>
#include <quarn/serialization/detail/created_objects.hpp>

#include <cstddef>
#include <type_traits>

namespace quarn {
namespace serialization {

// Constructs the object that a pointer load creates at `t`. A class without a default
// constructor overloads it (in its own namespace) to construct from data its
// save_construct_data wrote.
template <class Archive, class T>
void load_construct_data(Archive&, T* t, const unsigned int) {
  access::construct<T>(t);
}
}  // namespace serialization

namespace archive {
namespace detail {

template <class Archive, class T>
class iserializer : public basic_iserializer {
 public:
  iserializer() : basic_iserializer(descriptor_of<T>()) {}

  void read_object_data(basic_iarchive& ar, void* x, unsigned int stored_version) const override {
    if (stored_version > serialization::version<T>::value) {
      throw archive_exception::unsupported_class_version(descriptor(), stored_version,
                                                         serialization::version<T>::value);
    }
    serialization::detail::serialize_adl(archive_of<Archive>(ar), *static_cast<T*>(x),
                                         stored_version);
  }
  bool stores_class_info() const override {
    return serialization::implementation_level<T>::value >= serialization::object_class_info;
  }
  bool tracks_objects(unsigned int) const override {
    constexpr int level = serialization::tracking_level<T>::value;
    if (level == serialization::track_selectively) return pointer_serializer() != nullptr;
    return level == serialization::track_always;
  }
  version_type class_version() const override { return version_type(serialization::version<T>::value); }
  bool polymorphic_class() const override { return std::is_polymorphic<T>::value; }
  void delete_object(void* address) const override {
    serialization::access::destroy(static_cast<T*>(address));
  }
};

template <class Archive, class T>
class pointer_iserializer : public basic_pointer_iserializer {
 public:
  pointer_iserializer() : basic_pointer_iserializer(descriptor_of<T>()) {
    // An abstract class serves only as a declared pointee: it is never created, so it must
    // not be found by name nor count as serialized through a pointer.
    if constexpr (!std::is_abstract<T>::value) {
      serialization::singleton<iserializer<Archive, T>>::get_mutable_instance().set_pointer_serializer(this);
      archive_serializer_map<Archive>::insert(this);
    }
  }
  ~pointer_iserializer() override {
    if constexpr (!std::is_abstract<T>::value) archive_serializer_map<Archive>::erase(this);
  }

  void* allocate_object() const override {
    if constexpr (std::is_abstract<T>::value) {
      throw archive_exception::unregistered_class(
          descriptor(), archive_exception::missing_registration::concrete);
    } else {
      return serialization::access::allocate<T>();
    }
  }
  const basic_iserializer& object_serializer() const override {
    return serialization::singleton<iserializer<Archive, T>>::get_const_instance();
  }
  void read_pointee(basic_iarchive& ar, void* x, unsigned int stored_version) const override {
    if constexpr (!std::is_abstract<T>::value) {
      Archive& archive = archive_of<Archive>(ar);
      ar.next_object_pointer(x);
      try {
        using serialization::load_construct_data;
        load_construct_data(archive, static_cast<T*>(x),
                            serialization::version_argument{stored_version});
      } catch (...) {
        serialization::access::deallocate<T>(x);
        throw;
      }
      auto& created = serialization::detail::created_objects_of(ar);
      try {
        created.add(x, serialization::detail::created_objects::handling_of<T>());
      } catch (...) {
        serialization::access::destroy(static_cast<T*>(x));
        throw;
      }
      try {
        archive >> serialization::make_nvp(nullptr, *static_cast<T*>(x));
      } catch (...) {
        created.abandon(x);
        throw;
      }
      created.finished(x);
    }
  }
};

template <class Archive>
const basic_pointer_iserializer* find_pointer_iserializer(const serialization::extended_type_info& type) {
  return static_cast<const basic_pointer_iserializer*>(archive_serializer_map<Archive>::find(type));
}

template <class T>
struct loaded_pointer {
  T* typed;       // as the declared class
  void* object;   // the most derived object
};

// Loads a pointer to a class that can be loaded, or to an abstract class (whose objects are
// loaded as their own classes).
template <class Archive, class T>
loaded_pointer<T> load_serializable_pointer(Archive& ar) {
  const auto& declared = serialization::singleton<pointer_iserializer<Archive, T>>::get_const_instance();
  if constexpr (!std::is_abstract<T>::value) ar.register_basic_serializer(declared.object_serializer());
  void* object = nullptr;
  const basic_pointer_iserializer* used =
      ar.load_pointer(object, &declared, &find_pointer_iserializer<Archive>);
  if (object == nullptr) return {nullptr, nullptr};
  void* typed = object;
  if (used->descriptor() != declared.descriptor()) {
    typed = serialization::void_upcast(used->descriptor(), declared.descriptor(), object);
    if (typed == nullptr) {
      throw archive_exception::unregistered_void_cast(used->descriptor(), declared.descriptor());
    }
  }
  return {static_cast<T*>(typed), object};
}

// Loads a pointer to T, keeping the address of the most derived object for the owners.
template <class Archive, class T>
loaded_pointer<T> load_pointer_to(Archive& ar) {
  static_assert(std::is_class<T>::value, "only pointers to classes can be serialized");
  if constexpr (std::is_abstract<T>::value ||
                serialization::detail::is_serializable<Archive, T>()) {
    return load_serializable_pointer<Archive, T>(ar);
  } else {
    // Nothing else is instantiated for T, so that this is the one error, at the caller's line.
    static_cast<void>(sizeof(serialization::cannot_load<T>));
    return {nullptr, nullptr};
  }
}

template <class Archive, class T>
void load_class(Archive& ar, T& t) {
  using serialization::implementation_level;
  using serialization::tracking_level;
  if constexpr (implementation_level<T>::value == serialization::object_serializable &&
                tracking_level<T>::value == serialization::track_never) {
    serialization::detail::serialize_adl(ar, t, serialization::version<T>::value);
  } else {
    ar.load_object(&t, serialization::singleton<iserializer<Archive, T>>::get_const_instance());
  }
}

// An array was saved with its own size; any other count would load it in part and leave the
// rest as it was.
template <class Archive, class T>
void load_fixed_array(Archive& ar, T* a, std::size_t size) {
  serialization::collection_size_type count;
  ar >> serialization::make_nvp("count", count);
  if (count != size) throw archive_exception(archive_exception::ex_array_size_too_short);
  if constexpr (serialization::detail::as_block<Archive, T>()) {
    ar.load_binary(a, size * sizeof(T));
  } else {
    for (std::size_t i = 0; i < size; ++i) ar >> serialization::make_nvp("item", a[i]);
  }
}

// Reads any value: the archive's own operations for primitives, the engine for classes.
template <class Archive, class T>
void load_value(Archive& ar, T& t) {
  using serialization::implementation_level;
  if constexpr (std::is_pointer<T>::value) {
    using pointee = std::remove_const_t<std::remove_pointer_t<T>>;
    t = load_pointer_to<Archive, pointee>(ar).typed;
  } else if constexpr (std::is_enum<T>::value) {
    std::underlying_type_t<T> value;
    ar.load(value);
    t = static_cast<T>(value);
  } else if constexpr (std::is_array<T>::value) {
    load_fixed_array(ar, t, std::extent<T>::value);
  } else if constexpr (implementation_level<T>::value == serialization::primitive_type) {
    ar.load(t);
  } else {
    static_assert(implementation_level<T>::value != serialization::not_serializable,
                  "this type cannot be serialized");
    if constexpr (serialization::detail::is_serializable<Archive, T>()) {
      load_class(ar, t);
    } else {
      // Nothing else is instantiated for T, so that this is the one error, at the caller's line.
      static_cast<void>(sizeof(serialization::cannot_load<T>));
    }
  }
}

}  // namespace detail
}  // namespace archive
}  // namespace quarn

#endif
