// Reads the engine's tokens back from the text form written by basic_text_oarchive.
#ifndef QUARN_ARCHIVE_BASIC_TEXT_IARCHIVE_HPP
#define QUARN_ARCHIVE_BASIC_TEXT_IARCHIVE_HPP

#include <quarn/archive/detail/interface_iarchive.hpp>

namespace quarn {
namespace archive {

template <class Archive>
class QUARN_SERIALIZATION_DECL basic_text_iarchive : public detail::common_iarchive<Archive> {
 public:
  using detail::common_iarchive<Archive>::load_override;
  void load_override(version_type& t) { this->This()->load(t); }
  void load_override(class_id_optional_type&) {}
  // A class name of at most class_name_type::max_length characters, or "class name too long".
  void load_override(class_name_type& t);

 protected:
  explicit basic_text_iarchive(unsigned int flags) : detail::common_iarchive<Archive>(flags) {}

  // Reads and checks the header.
  void init();
};

}  // namespace archive
}  // namespace quarn

#endif
