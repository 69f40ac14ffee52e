// The text form of the engine's tokens: whitespace-separated decimal numbers, with every new
// object id at the start of a line and class names as length-prefixed strings.
#ifndef QUARN_ARCHIVE_BASIC_TEXT_OARCHIVE_HPP
#define QUARN_ARCHIVE_BASIC_TEXT_OARCHIVE_HPP

#include <quarn/archive/detail/interface_oarchive.hpp>

#include <cstdint>

namespace quarn {
namespace archive {

template <class Archive>
class QUARN_SERIALIZATION_DECL basic_text_oarchive : public detail::common_oarchive<Archive> {
 public:
  // Writes the separator the previous token left pending.
  void newtoken();
  // The next token starts a new line.
  void newline() { delimiter_ = end_of_line; }

  using detail::common_oarchive<Archive>::save_override;
  void save_override(const version_type& t) { this->This()->save(t); }
  void save_override(const object_id_type& t) {
    newline();
    this->This()->save(static_cast<std::uint32_t>(t));
  }
  void save_override(const object_reference_type& t) { this->This()->save(static_cast<std::uint32_t>(t)); }
  void save_override(const class_id_type& t) { this->This()->save(static_cast<std::int16_t>(t)); }
  void save_override(const class_id_optional_type&) {}
  void save_override(const class_id_reference_type& t) { this->This()->save(static_cast<std::int16_t>(t)); }
  void save_override(const class_name_type& t) { this->This()->save(static_cast<const char*>(t)); }
  void save_override(const tracking_type& t) { this->This()->save(static_cast<bool>(t)); }

 protected:
  explicit basic_text_oarchive(unsigned int flags)
      : detail::common_oarchive<Archive>(flags), delimiter_(none) {}

  // Writes the header: the signature and the library version.
  void init();

 private:
  enum separator { none, end_of_line, space };
  separator delimiter_;
};

}  // namespace archive
}  // namespace quarn

#endif
