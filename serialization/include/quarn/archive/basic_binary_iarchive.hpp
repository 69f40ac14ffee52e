// Reads the engine's tokens back from the binary form, decoding archives stamped with older
// library versions by the field widths those versions wrote.
#ifndef QUARN_ARCHIVE_BASIC_BINARY_IARCHIVE_HPP
#define QUARN_ARCHIVE_BASIC_BINARY_IARCHIVE_HPP

#include <quarn/archive/detail/interface_iarchive.hpp>

#include <type_traits>

namespace quarn {
namespace archive {

template <class Archive>
class QUARN_SERIALIZATION_DECL basic_binary_iarchive : public detail::common_iarchive<Archive> {
 public:
  // Contiguous arithmetic data comes in as one block of bytes.
  using stores_arithmetic_blocks = std::true_type;

  using detail::common_iarchive<Archive>::load_override;
  void load_override(class_id_optional_type&) {}
  void load_override(tracking_type& t);
  void load_override(class_id_type& t);
  void load_override(class_id_reference_type& t);
  void load_override(version_type& t);
  void load_override(serialization::item_version_type& t);
  void load_override(serialization::collection_size_type& t);
  // A class name of at most class_name_type::max_length characters, or "class name too long".
  void load_override(class_name_type& t);

  // Reads and checks the signature and the library version.
  void init();

 protected:
  explicit basic_binary_iarchive(unsigned int flags) : detail::common_iarchive<Archive>(flags) {}
};

}  // namespace archive
}  // namespace quarn

#endif
