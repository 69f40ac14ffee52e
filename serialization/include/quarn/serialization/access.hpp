// The one class a serializable type befriends to keep its serialize, save and load members,
// and its default constructor, private:
//
//   class point {
//     friend class quarn::serialization::access;
//     template <class Archive>
//     void serialize(Archive& ar, const unsigned int version) { ar & x_ & y_; }
//     int x_ = 0, y_ = 0;
//   };
#ifndef QUARN_SERIALIZATION_ACCESS_HPP
#define QUARN_SERIALIZATION_ACCESS_HPP

#include <new>
#include <type_traits>
#include <utility>

namespace quarn {
namespace serialization {

class access {
  template <class Archive, class T, class = void>
  struct member_serialize_test : std::false_type {};
  template <class Archive, class T>
  struct member_serialize_test<Archive, T,
                               decltype(std::declval<T&>().serialize(std::declval<Archive&>(), 0u))>
      : std::true_type {};

  template <class Archive, class T, class = void>
  struct member_save_test : std::false_type {};
  template <class Archive, class T>
  struct member_save_test<Archive, T,
                          decltype(std::declval<const T&>().save(std::declval<Archive&>(), 0u))>
      : std::true_type {};

  template <class Archive, class T, class = void>
  struct member_load_test : std::false_type {};
  template <class Archive, class T>
  struct member_load_test<Archive, T,
                          decltype(std::declval<T&>().load(std::declval<Archive&>(), 0u))>
      : std::true_type {};

  template <class T, class = void>
  struct class_operator_new_test : std::false_type {};
  template <class T>
  struct class_operator_new_test<T, decltype(static_cast<void>(T::operator new(sizeof(T))))>
      : std::true_type {};

 public:
  template <class Archive, class T>
  static constexpr bool has_member_serialize = member_serialize_test<Archive, T>::value;
  template <class Archive, class T>
  static constexpr bool has_member_save = member_save_test<Archive, T>::value;
  template <class Archive, class T>
  static constexpr bool has_member_load = member_load_test<Archive, T>::value;

  template <class Archive, class T>
  static void member_serialize(Archive& ar, T& t, unsigned int version) {
    t.serialize(ar, version);
  }
  template <class Archive, class T>
  static void member_save(Archive& ar, const T& t, unsigned int version) {
    t.save(ar, version);
  }
  template <class Archive, class T>
  static void member_load(Archive& ar, T& t, unsigned int version) {
    t.load(ar, version);
  }

  // Storage for one T, from T's own operator new when it has one, so that `delete p` on the
  // finished object gives it back the right way.
  template <class T>
  static void* allocate() {
    if constexpr (class_operator_new_test<T>::value) {
      return T::operator new(sizeof(T));
    } else if constexpr (alignof(T) > __STDCPP_DEFAULT_NEW_ALIGNMENT__) {
      return ::operator new(sizeof(T), std::align_val_t(alignof(T)));
    } else {
      return ::operator new(sizeof(T));
    }
  }
  // Gives back storage from allocate() that holds no object.
  template <class T>
  static void deallocate(void* p) noexcept {
    if constexpr (class_operator_new_test<T>::value) {
      T::operator delete(p);
    } else if constexpr (alignof(T) > __STDCPP_DEFAULT_NEW_ALIGNMENT__) {
      ::operator delete(p, std::align_val_t(alignof(T)));
    } else {
      ::operator delete(p);
    }
  }
  template <class T>
  static void construct(void* p) {
    ::new (p) T();
  }
  template <class T>
  static T* create() {
    void* p = allocate<T>();
    try {
      construct<T>(p);
    } catch (...) {
      deallocate<T>(p);
      throw;
    }
    return static_cast<T*>(p);
  }
  template <class T>
  static void destroy(const T* t) {
    delete const_cast<T*>(t);
  }
  // Ends the object's life but keeps its storage, for deallocate() later.
  template <class T>
  static void destroy_in_place(T* t) {
    t->~T();
  }
};

}  // namespace serialization
}  // namespace quarn

#endif
