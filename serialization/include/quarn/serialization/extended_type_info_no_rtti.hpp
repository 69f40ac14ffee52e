// Descriptors of the no-RTTI type system: types are told apart by their export keys alone, so
// every descriptor of this system must have one.
#ifndef QUARN_SERIALIZATION_EXTENDED_TYPE_INFO_NO_RTTI_HPP
#define QUARN_SERIALIZATION_EXTENDED_TYPE_INFO_NO_RTTI_HPP

#include <quarn/serialization/extended_type_info.hpp>

namespace quarn {
namespace serialization {
namespace no_rtti_system {

class QUARN_SERIALIZATION_DECL extended_type_info_no_rtti_0 : public extended_type_info {
 protected:
  explicit extended_type_info_no_rtti_0(const char* key) noexcept;
  ~extended_type_info_no_rtti_0() override;

  bool is_less_than(const extended_type_info& rhs) const override;
  bool is_equal(const extended_type_info& rhs) const override;
};

}  // namespace no_rtti_system
}  // namespace serialization
}  // namespace quarn

#endif
