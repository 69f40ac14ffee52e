// The operators application code uses on every output archive:
//
//   oa << value;       save
//   oa & value;        the same, so one serialize function can serve both directions
//   oa.template register_type<derived>();   number a class now, so pointers to it need no key
#ifndef QUARN_ARCHIVE_DETAIL_INTERFACE_OARCHIVE_HPP
#define QUARN_ARCHIVE_DETAIL_INTERFACE_OARCHIVE_HPP

#include <quarn/archive/detail/oserializer.hpp>

#include <type_traits>

namespace quarn {
namespace archive {
namespace detail {

template <class Archive>
class interface_oarchive {
 public:
  using is_loading = std::false_type;
  using is_saving = std::true_type;

  Archive* This() noexcept { return static_cast<Archive*>(this); }

  template <class T>
  const basic_pointer_oserializer* register_type(const T* = nullptr) {
    return register_output_type<Archive, T>(*This());
  }

  template <class T>
  Archive& operator<<(const T& t) {
    This()->save_override(t);
    return *This();
  }
  template <class T>
  Archive& operator&(const T& t) {
    return *this << t;
  }

 protected:
  interface_oarchive() = default;
  ~interface_oarchive() = default;
};

template <class Archive>
class common_oarchive : public basic_oarchive, public interface_oarchive<Archive> {
 public:
  // Values of every kind; the formats add overloads for the engine's tokens.
  template <class T>
  void save_override(const T& t) {
    save_value(*this->This(), t);
  }
  template <class T>
  void save_override(const serialization::nvp<T>& t) {
    this->This()->save_start(t.name());
    save_value(*this->This(), t.const_value());
    this->This()->save_end(t.name());
  }
  // Elements are named only by formats that show names.
  void save_start(const char*) {}
  void save_end(const char*) {}

 protected:
  explicit common_oarchive(unsigned int flags) : basic_oarchive(flags) {}

 private:
  // Tokens go into the preamble of a value (attributes of its start tag in XML), so they
  // leave it open.
  void vsave(version_type t) override { this->This()->save_override(t); }
  void vsave(object_id_type t) override { this->This()->save_override(t); }
  void vsave(object_reference_type t) override { this->This()->save_override(t); }
  void vsave(class_id_type t) override { this->This()->save_override(t); }
  void vsave(class_id_optional_type t) override { this->This()->save_override(t); }
  void vsave(class_id_reference_type t) override { this->This()->save_override(t); }
  void vsave(class_name_type t) override { this->This()->save_override(t); }
  void vsave(tracking_type t) override { this->This()->save_override(t); }
};

}  // namespace detail
}  // namespace archive
}  // namespace quarn

#endif
