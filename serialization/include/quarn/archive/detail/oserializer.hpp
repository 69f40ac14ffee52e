// Saving any value: the per-type serializers the engine calls, and the dispatch that decides
// whether a value is a primitive, an object, an array or a pointer.
#ifndef QUARN_ARCHIVE_DETAIL_OSERIALIZER_HPP
#define QUARN_ARCHIVE_DETAIL_OSERIALIZER_HPP

#include <quarn/archive/archive_exception.hpp>
#include <quarn/archive/detail/archive_serializer_map.hpp>
#include <quarn/archive/detail/basic_oarchive.hpp>
#include <quarn/serialization/detail/arithmetic_blocks.hpp>
#include <quarn/serialization/extended_type_info_typeid.hpp>
#include <quarn/serialization/level.hpp>
#include <quarn/serialization/nvp.hpp>
#include <quarn/serialization/serialization.hpp>
#include <quarn/serialization/singleton.hpp>
#include <quarn/serialization/tracking.hpp>
#include <quarn/serialization/version.hpp>
#include <quarn/serialization/void_cast.hpp>

#include <cstddef>
#include <type_traits>
#include <typeinfo>

namespace quarn {
namespace serialization {

// Writes what load_construct_data needs to construct an object of a class without a default
// constructor; overloaded in the class's own namespace.
template <class Archive, class T>
void save_construct_data(Archive&, const T*, const unsigned int) {}

}  // namespace serialization

namespace archive {
namespace detail {

using serialization::descriptor_of;

// The archive a serializer was instantiated for, from the engine it is called by. A format
// archive is the engine; a polymorphic interface is a sibling base of the format archive
// that implements it.
template <class Archive, class Engine>
Archive& archive_of(Engine& ar) {
  if constexpr (std::is_base_of<Engine, Archive>::value) {
    return static_cast<Archive&>(ar);
  } else {
    return dynamic_cast<Archive&>(ar);
  }
}

template <class Archive, class T>
class oserializer : public basic_oserializer {
 public:
  oserializer() : basic_oserializer(descriptor_of<T>()) {}

  void write_object_data(basic_oarchive& ar, const void* x) const override {
    serialization::detail::serialize_adl(archive_of<Archive>(ar),
                                         *static_cast<T*>(const_cast<void*>(x)),
                                         serialization::version<T>::value);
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
};

template <class Archive, class T>
class pointer_oserializer : public basic_pointer_oserializer {
 public:
  pointer_oserializer() : basic_pointer_oserializer(descriptor_of<T>()) {
    serialization::singleton<oserializer<Archive, T>>::get_mutable_instance().set_pointer_serializer(this);
    archive_serializer_map<Archive>::insert(this);
  }
  ~pointer_oserializer() override { archive_serializer_map<Archive>::erase(this); }

  const basic_oserializer& object_serializer() const override {
    return serialization::singleton<oserializer<Archive, T>>::get_const_instance();
  }
  void write_pointee(basic_oarchive& ar, const void* x) const override {
    Archive& archive = archive_of<Archive>(ar);
    const T* t = static_cast<const T*>(x);
    using serialization::save_construct_data;
    save_construct_data(archive, t, serialization::version_argument{serialization::version<T>::value});
    archive << serialization::make_nvp(nullptr, *t);
  }
};

// Gives T its class number in `ar` now and returns its pointer serializer (null for an
// abstract class, which is never saved as itself).
template <class Archive, class T>
const basic_pointer_oserializer* register_output_type(Archive& ar) {
  if constexpr (std::is_abstract<T>::value) {
    return nullptr;
  } else {
    const auto& poser = serialization::singleton<pointer_oserializer<Archive, T>>::get_const_instance();
    ar.register_basic_serializer(poser.object_serializer());
    return &poser;
  }
}

template <class Archive, class T>
void save_class(Archive& ar, const T& t) {
  using serialization::implementation_level;
  using serialization::tracking_level;
  if constexpr (implementation_level<T>::value == serialization::object_serializable &&
                tracking_level<T>::value == serialization::track_never) {
    serialization::detail::serialize_adl(ar, const_cast<T&>(t), serialization::version<T>::value);
  } else {
    ar.save_object(&t, serialization::singleton<oserializer<Archive, T>>::get_const_instance());
  }
}

// A pointer to a class that can be saved, or to an abstract class (whose objects are saved as
// their own classes).
template <class Archive, class T>
void save_serializable_pointer(Archive& ar, const T* t) {
  const basic_pointer_oserializer* poser = register_output_type<Archive, T>(ar);
  if (t == nullptr) {
    ar.save_null_pointer();
    return;
  }
  if constexpr (!std::is_polymorphic<T>::value) {
    ar.save_pointer(t, poser);
  } else {
    const auto& declared =
        serialization::singleton<serialization::extended_type_info_typeid<T>>::get_const_instance();
    const serialization::extended_type_info* actual = declared.get_derived_extended_type_info(*t);
    using missing = archive_exception::missing_registration;
    if (actual == nullptr) {
      throw archive_exception::unregistered_class(typeid(*t), missing::to_save);
    }
    if (*actual == declared && poser != nullptr) {
      ar.save_pointer(t, poser);
      return;
    }
    const void* most_derived = serialization::void_downcast(*actual, declared, t);
    if (most_derived == nullptr) throw archive_exception::unregistered_void_cast(*actual, declared);
    const auto* actual_poser =
        static_cast<const basic_pointer_oserializer*>(archive_serializer_map<Archive>::find(*actual));
    if (actual_poser == nullptr) {
      throw archive_exception::unregistered_class(*actual, missing::for_archive);
    }
    ar.save_pointer(most_derived, actual_poser);
  }
}

template <class Archive, class T>
void save_pointer(Archive& ar, const T* t) {
  static_assert(std::is_class<T>::value, "only pointers to classes can be serialized");
  if constexpr (std::is_abstract<T>::value ||
                serialization::detail::is_serializable<Archive, T>()) {
    save_serializable_pointer(ar, t);
  } else {
    // Nothing else is instantiated for T, so that this is the one error, at the caller's line.
    static_cast<void>(sizeof(serialization::cannot_save<T>));
  }
}

// A fixed-size array: its element count, then its elements.
template <class Archive, class T>
void save_array(Archive& ar, const T* a, std::size_t size) {
  const serialization::collection_size_type count(size);
  ar << serialization::make_nvp("count", count);
  if constexpr (serialization::detail::as_block<Archive, T>()) {
    serialization::detail::save_block(ar, a, size);
  } else {
    for (std::size_t i = 0; i < size; ++i) ar << serialization::make_nvp("item", a[i]);
  }
}

// Writes any value: the archive's own operations for primitives, the engine for classes.
template <class Archive, class T>
void save_value(Archive& ar, const T& t) {
  using serialization::implementation_level;
  if constexpr (std::is_pointer<T>::value) {
    save_pointer(ar, static_cast<const std::remove_pointer_t<T>*>(t));
  } else if constexpr (std::is_enum<T>::value) {
    ar.save(static_cast<std::underlying_type_t<T>>(t));
  } else if constexpr (std::is_array<T>::value) {
    save_array(ar, t, std::extent<T>::value);
  } else if constexpr (implementation_level<T>::value == serialization::primitive_type) {
    ar.save(t);
  } else {
    static_assert(implementation_level<T>::value != serialization::not_serializable,
                  "this type cannot be serialized");
    if constexpr (serialization::detail::is_serializable<Archive, T>()) {
      save_class(ar, t);
    } else {
      // Nothing else is instantiated for T, so that this is the one error, at the caller's line.
      static_cast<void>(sizeof(serialization::cannot_save<T>));
    }
  }
}

}  // namespace detail
}  // namespace archive
}  // namespace quarn

#endif
