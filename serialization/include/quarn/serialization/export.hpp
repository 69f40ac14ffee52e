// Export keys: the names under which a polymorphic class is stored when it is saved through a
// pointer to one of its bases, and found again when it is loaded.
//
//   QUARN_CLASS_EXPORT(shapes::circle)          // key "shapes::circle", in one source file
//   QUARN_CLASS_EXPORT_GUID(shapes::circle, "circle")
//
// or, for a class whose header is shared by several source files:
//
//   QUARN_CLASS_EXPORT_KEY(shapes::circle)        // in the header
//   QUARN_CLASS_EXPORT_IMPLEMENT(shapes::circle)  // in one source file
//
// The archive headers the program uses must be included before QUARN_CLASS_EXPORT and
// QUARN_CLASS_EXPORT_IMPLEMENT.
#ifndef QUARN_SERIALIZATION_EXPORT_HPP
#define QUARN_SERIALIZATION_EXPORT_HPP

#include <quarn/archive/detail/iserializer.hpp>
#include <quarn/archive/detail/oserializer.hpp>
#include <quarn/archive/detail/register_archive.hpp>
#include <quarn/serialization/extended_type_info_typeid.hpp>
#include <quarn/serialization/singleton.hpp>

#include <type_traits>

namespace quarn {
namespace archive {
namespace detail {

template <class Archive, class Serializable>
struct pointer_serializers_of {
  static void touch() {
    if constexpr (!std::is_abstract<Serializable>::value) {
      if constexpr (Archive::is_saving::value) {
        serialization::singleton<pointer_oserializer<Archive, Serializable>>::get_const_instance();
      } else {
        serialization::singleton<pointer_iserializer<Archive, Serializable>>::get_const_instance();
      }
    }
  }
};

// Created at load time for each exported class: registers its descriptor under its key and
// brings its pointer serializers into the program.
template <class T>
struct export_initializer {
  const export_initializer& export_guid() const {
    serialization::descriptor_of<T>();
    instantiate_ptr_serialization(static_cast<T*>(nullptr), 0, adl_tag());
    return *this;
  }
};

template <class T>
struct export_registration;

}  // namespace detail
}  // namespace archive
}  // namespace quarn

#define QUARN_CLASS_EXPORT_KEY2(T, K)                                  \
  namespace quarn {                                                    \
  namespace serialization {                                            \
  template <>                                                          \
  struct guid_defined<T> : std::true_type {};                          \
  template <>                                                          \
  inline const char* guid<T>() noexcept {                              \
    return K;                                                          \
  }                                                                    \
  }                                                                    \
  }

#define QUARN_CLASS_EXPORT_KEY(T) QUARN_CLASS_EXPORT_KEY2(T, #T)

#define QUARN_CLASS_EXPORT_IMPLEMENT(T)                                                   \
  namespace quarn {                                                                       \
  namespace archive {                                                                     \
  namespace detail {                                                                      \
  template <>                                                                             \
  struct export_registration<T> {                                                         \
    static inline const export_initializer<T>& registered =                               \
        ::quarn::serialization::singleton<export_initializer<T>>::get_const_instance()    \
            .export_guid();                                                               \
  };                                                                                      \
  }                                                                                       \
  }                                                                                       \
  }

#define QUARN_CLASS_EXPORT_GUID(T, K) \
  QUARN_CLASS_EXPORT_KEY2(T, K)       \
  QUARN_CLASS_EXPORT_IMPLEMENT(T)

#define QUARN_CLASS_EXPORT(T) QUARN_CLASS_EXPORT_GUID(T, #T)

#endif
