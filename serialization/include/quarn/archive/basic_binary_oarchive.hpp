// The binary form of the engine's tokens: fixed-width native integers, class names as
// length-prefixed strings, and no class id before the class information of an object.
#ifndef QUARN_ARCHIVE_BASIC_BINARY_OARCHIVE_HPP
#define QUARN_ARCHIVE_BASIC_BINARY_OARCHIVE_HPP

#include <quarn/archive/detail/interface_oarchive.hpp>

#include <type_traits>

namespace quarn {
namespace archive {

template <class Archive>
class QUARN_SERIALIZATION_DECL basic_binary_oarchive : public detail::common_oarchive<Archive> {
 public:
  // Contiguous arithmetic data goes out as one block of bytes.
  using stores_arithmetic_blocks = std::true_type;

  using detail::common_oarchive<Archive>::save_override;
  void save_override(const version_type& t) { this->This()->save(t); }
  void save_override(const object_id_type& t) { this->This()->save(t); }
  void save_override(const object_reference_type& t) { this->This()->save(t); }
  void save_override(const class_id_type& t) { this->This()->save(t); }
  void save_override(const class_id_optional_type&) {}
  void save_override(const class_id_reference_type& t) { this->This()->save(t); }
  void save_override(const class_name_type& t) { this->This()->save(static_cast<const char*>(t)); }
  void save_override(const tracking_type& t) { this->This()->save(static_cast<bool>(t)); }

  // Writes the signature and the library version.
  void init();

 protected:
  explicit basic_binary_oarchive(unsigned int flags) : detail::common_oarchive<Archive>(flags) {}
};

}  // namespace archive
}  // namespace quarn

#endif
