// Makes the pointer serializers of exported classes exist for every archive type.
//
// QUARN_CLASS_EXPORT(T) must create the pointer serializers of T for each archive class the
// program uses, without naming them. Each archive header declares, through
// QUARN_SERIALIZATION_REGISTER_ARCHIVE, one overload of instantiate_ptr_serialization whose
// return type names ptr_serialization_support<Archive, T>. The export calls
// instantiate_ptr_serialization(T*, 0, adl_tag()): overload resolution forms the return type of
// every declared overload, which instantiates instantiate() for each archive, and that brings
// the serializers' singletons into the program, constructed at load time. The call itself
// resolves to the do-nothing overload taking int.
//
// So the archive headers must be included before the export macro.
#ifndef QUARN_ARCHIVE_DETAIL_REGISTER_ARCHIVE_HPP
#define QUARN_ARCHIVE_DETAIL_REGISTER_ARCHIVE_HPP

#include <type_traits>

namespace quarn {
namespace archive {
namespace detail {

struct adl_tag {};

template <void (*)()>
struct instantiate_function {};

template <class Archive, class Serializable>
struct pointer_serializers_of;

template <class Archive, class Serializable>
struct ptr_serialization_support {
  static void instantiate();
  using type = instantiate_function<&ptr_serialization_support::instantiate>;
};

template <class Archive, class Serializable>
void ptr_serialization_support<Archive, Serializable>::instantiate() {
  pointer_serializers_of<Archive, Serializable>::touch();
}

template <class Serializable>
void instantiate_ptr_serialization(Serializable*, int, adl_tag) {}

}  // namespace detail
}  // namespace archive
}  // namespace quarn

#define QUARN_SERIALIZATION_REGISTER_ARCHIVE(Archive)                                   \
  namespace quarn {                                                                    \
  namespace archive {                                                                  \
  namespace detail {                                                                   \
  template <class Serializable>                                                        \
  typename ptr_serialization_support<Archive, Serializable>::type                      \
  instantiate_ptr_serialization(Serializable*, Archive*, adl_tag);                     \
  }                                                                                    \
  }                                                                                    \
  }

#endif
