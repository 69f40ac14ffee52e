// Definitions of basic_text_iarchive, for the libraries that instantiate it.
#ifndef QUARN_ARCHIVE_IMPL_BASIC_TEXT_IARCHIVE_IPP
#define QUARN_ARCHIVE_IMPL_BASIC_TEXT_IARCHIVE_IPP

#include <quarn/archive/archive_exception.hpp>
#include <quarn/archive/basic_text_iarchive.hpp>
#include <quarn/archive/detail/value_names.hpp>

#include <cstdint>
#include <cstring>

namespace quarn {
namespace archive {

template <class Archive>
void basic_text_iarchive<Archive>::load_override(class_name_type& t) {
  std::size_t length = 0;
  this->This()->load_number(length, "class name length");
  // Checked before a single character is read: the name goes into a fixed buffer.
  if (length > class_name_type::max_length) {
    throw archive_exception(archive_exception::ex_class_name_too_long);
  }
  this->This()->load_characters(static_cast<char*>(t), length, "class name");
}

template <class Archive>
void basic_text_iarchive<Archive>::init() {
  const char* const signature = QUARN_ARCHIVE_SIGNATURE();
  const std::size_t signature_length = std::strlen(signature);
  // What is read first tells a text archive from a file of another kind.
  const char* const header = "text archive header";
  std::size_t length = 0;
  this->This()->load_number(length, header);
  if (length != signature_length) throw archive_exception(archive_exception::ex_invalid_signature);
  char text[32];
  this->This()->load_characters(text, length, header);
  if (std::memcmp(text, signature, length) != 0) {
    throw archive_exception(archive_exception::ex_invalid_signature);
  }
  std::uint16_t version = 0;
  this->This()->load_number(version, detail::value_name<serialization::library_version_type>());
  this->set_library_version(serialization::library_version_type(version));
  if (version > QUARN_ARCHIVE_VERSION()) throw archive_exception(archive_exception::ex_unsupported_version);
}

}  // namespace archive
}  // namespace quarn

#endif
