// The operators application code uses on every input archive:
//
//   ia >> value;       load
//   ia & value;        the same, so one serialize function can serve both directions
//   ia.template register_type<derived>();   in the same place as on the output side
#ifndef QUARN_ARCHIVE_DETAIL_INTERFACE_IARCHIVE_HPP
#define QUARN_ARCHIVE_DETAIL_INTERFACE_IARCHIVE_HPP

#include <quarn/archive/detail/iserializer.hpp>

#include <type_traits>

namespace quarn {
namespace archive {
namespace detail {

template <class Archive>
class interface_iarchive {
 public:
  using is_loading = std::true_type;
  using is_saving = std::false_type;

  Archive* This() noexcept { return static_cast<Archive*>(this); }

  template <class T>
  const basic_pointer_iserializer* register_type(const T* = nullptr) {
    const auto& piser = serialization::singleton<pointer_iserializer<Archive, T>>::get_const_instance();
    // As on the output side, an abstract class gets no number of its own.
    if constexpr (!std::is_abstract<T>::value) This()->register_basic_serializer(piser.object_serializer());
    return &piser;
  }

  template <class T>
  Archive& operator>>(T& t) {
    using value_type = std::remove_const_t<T>;
    if constexpr (std::is_const<T>::value && serialization::is_wrapper<value_type>::value) {
      This()->load_override(const_cast<value_type&>(t));
    } else {
      This()->load_override(t);
    }
    return *This();
  }
  template <class T>
  Archive& operator&(T& t) {
    return *this >> t;
  }

 protected:
  interface_iarchive() = default;
  ~interface_iarchive() = default;
};

template <class Archive>
class common_iarchive : public basic_iarchive, public interface_iarchive<Archive> {
 public:
  template <class T>
  void load_override(T& t) {
    load_value(*this->This(), t);
  }
  template <class T>
  void load_override(const serialization::nvp<T>& t) {
    this->This()->load_start(t.name());
    load_value(*this->This(), t.value());
    this->This()->load_end(t.name());
  }
  void load_start(const char*) {}
  void load_end(const char*) {}

 protected:
  explicit common_iarchive(unsigned int flags) : basic_iarchive(flags) {}

 private:
  void vload(version_type& t) override { this->This()->load_override(t); }
  void vload(object_id_type& t) override { this->This()->load_override(t); }
  void vload(class_id_type& t) override { this->This()->load_override(t); }
  void vload(class_id_optional_type& t) override { this->This()->load_override(t); }
  void vload(class_name_type& t) override { this->This()->load_override(t); }
  void vload(tracking_type& t) override { this->This()->load_override(t); }
};

}  // namespace detail
}  // namespace archive
}  // namespace quarn

#endif
