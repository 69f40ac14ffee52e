// Definitions of basic_binary_iarchive, for the libraries that instantiate it.
#ifndef QUARN_ARCHIVE_IMPL_BASIC_BINARY_IARCHIVE_IPP
#define QUARN_ARCHIVE_IMPL_BASIC_BINARY_IARCHIVE_IPP

#include <quarn/archive/archive_exception.hpp>
#include <quarn/archive/basic_binary_iarchive.hpp>
#include <quarn/archive/detail/input_error.hpp>
#include <quarn/archive/detail/value_names.hpp>

#include <cstdint>
#include <cstring>
#include <string>

namespace quarn {
namespace archive {

template <class Archive>
void basic_binary_iarchive<Archive>::load_override(tracking_type& t) {
  unsigned char byte = 0;
  this->This()->load_binary(&byte, 1, detail::value_name<tracking_type>());
  t = tracking_type(byte != 0);
}

template <class Archive>
void basic_binary_iarchive<Archive>::load_override(class_id_type& t) {
  this->This()->load_number(t.get(), detail::value_name<class_id_type>());
}

template <class Archive>
void basic_binary_iarchive<Archive>::load_override(class_id_reference_type& t) {
  this->This()->load_number(t.get(), detail::value_name<class_id_reference_type>());
}

template <class Archive>
void basic_binary_iarchive<Archive>::load_override(version_type& t) {
  const char* const what = detail::value_name<version_type>();
  const unsigned int library = this->get_library_version();
  if (library >= 3 && library <= 7 && library != 6) {
    std::uint8_t v = 0;
    this->This()->load_number(v, what);
    t = version_type(v);
  } else if (library == 6) {
    std::uint16_t v = 0;
    this->This()->load_number(v, what);
    t = version_type(v);
  } else {
    this->This()->load_number(t.get(), what);
  }
}

template <class Archive>
void basic_binary_iarchive<Archive>::load_override(serialization::item_version_type& t) {
  this->This()->load_number(t.get(), detail::value_name<serialization::item_version_type>());
}

template <class Archive>
void basic_binary_iarchive<Archive>::load_override(serialization::collection_size_type& t) {
  const char* const what = detail::value_name<serialization::collection_size_type>();
  if (this->get_library_version() <= 5) {
    std::uint32_t size = 0;
    this->This()->load_number(size, what);
    t = serialization::collection_size_type(size);
  } else {
    std::uint64_t size = 0;
    this->This()->load_number(size, what);
    if (size > std::size_t(-1)) {
      const std::string text = std::to_string(size);
      detail::throw_input_refused(detail::place_of<char>(what, this->This()->consumed() - sizeof size),
                                  text.data(), text.size(), "out of range");
    }
    t = serialization::collection_size_type(static_cast<std::size_t>(size));
  }
}

template <class Archive>
void basic_binary_iarchive<Archive>::load_override(class_name_type& t) {
  std::uint64_t length = 0;
  this->This()->load_number(length, "class name length");
  // Checked before a single character is read: the name goes into a fixed buffer.
  if (length > class_name_type::max_length) throw archive_exception(archive_exception::ex_class_name_too_long);
  char* name = t;
  this->This()->load_binary(name, static_cast<std::size_t>(length), "class name");
  name[length] = '\0';
}

template <class Archive>
void basic_binary_iarchive<Archive>::init() {
  const char* const signature = QUARN_ARCHIVE_SIGNATURE();
  const std::size_t signature_length = std::strlen(signature);
  // What is read first tells a binary archive from a file of another kind.
  const char* const header = "binary archive header";
  std::uint64_t length = 0;
  this->This()->load_number(length, header);
  if (length != signature_length) throw archive_exception(archive_exception::ex_invalid_signature);
  char text[32];
  this->This()->load_binary(text, signature_length, header);
  if (std::memcmp(text, signature, signature_length) != 0) {
    throw archive_exception(archive_exception::ex_invalid_signature);
  }
  // Older writers stored versions below 6 in one byte; a 7 may be followed by a zero high byte.
  const char* const what = detail::value_name<serialization::library_version_type>();
  const std::size_t start = this->This()->consumed();
  const int low = this->This()->next_byte();
  if (low < 0) detail::throw_input_ended(detail::place_of<char>(what, start), start);
  unsigned int version = static_cast<unsigned int>(low);
  if (low == 6 || low > 7) {
    const int high = this->This()->next_byte();
    if (high < 0) detail::throw_input_ended(detail::place_of<char>(what, start), start + 1);
    version |= static_cast<unsigned int>(high) << 8;
  } else if (low == 7) {
    this->This()->skip_byte(0);
  }
  this->set_library_version(serialization::library_version_type(static_cast<std::uint16_t>(version)));
  if (version > QUARN_ARCHIVE_VERSION()) throw archive_exception(archive_exception::ex_unsupported_version);
}

}  // namespace archive
}  // namespace quarn

#endif
