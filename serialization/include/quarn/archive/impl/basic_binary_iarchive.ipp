// Definitions of basic_binary_iarchive, for the libraries that instantiate it.
#ifndef QUARN_ARCHIVE_IMPL_BASIC_BINARY_IARCHIVE_IPP
#define QUARN_ARCHIVE_IMPL_BASIC_BINARY_IARCHIVE_IPP

#include <quarn/archive/archive_exception.hpp>
#include <quarn/archive/basic_binary_iarchive.hpp>

#include <cstdint>
#include <cstring>

namespace quarn {
namespace archive {

template <class Archive>
void basic_binary_iarchive<Archive>::load_override(tracking_type& t) {
  unsigned char byte = 0;
  this->This()->load_binary(&byte, 1);
  t = tracking_type(byte != 0);
}

template <class Archive>
void basic_binary_iarchive<Archive>::load_override(class_id_type& t) {
  this->This()->load(t.get());
}

template <class Archive>
void basic_binary_iarchive<Archive>::load_override(class_id_reference_type& t) {
  this->This()->load(t.get());
}

template <class Archive>
void basic_binary_iarchive<Archive>::load_override(version_type& t) {
  const unsigned int library = this->get_library_version();
  if (library >= 3 && library <= 7 && library != 6) {
    std::uint8_t v = 0;
    this->This()->load(v);
    t = version_type(v);
  } else if (library == 6) {
    std::uint16_t v = 0;
    this->This()->load(v);
    t = version_type(v);
  } else {
    this->This()->load(t.get());
  }
}

template <class Archive>
void basic_binary_iarchive<Archive>::load_override(serialization::item_version_type& t) {
  this->This()->load(t.get());
}

template <class Archive>
void basic_binary_iarchive<Archive>::load_override(serialization::collection_size_type& t) {
  if (this->get_library_version() <= 5) {
    std::uint32_t size = 0;
    this->This()->load(size);
    t = serialization::collection_size_type(size);
  } else {
    std::uint64_t size = 0;
    this->This()->load(size);
    if (size > std::size_t(-1)) throw archive_exception(archive_exception::ex_input_stream_error);
    t = serialization::collection_size_type(static_cast<std::size_t>(size));
  }
}

template <class Archive>
void basic_binary_iarchive<Archive>::load_override(class_name_type& t) {
  std::uint64_t length = 0;
  this->This()->load(length);
  // Checked before a single character is read: the name goes into a fixed buffer.
  if (length > class_name_type::max_length) throw archive_exception(archive_exception::ex_class_name_too_long);
  char* name = t;
  this->This()->load_binary(name, static_cast<std::size_t>(length));
  name[length] = '\0';
}

template <class Archive>
void basic_binary_iarchive<Archive>::init() {
  const char* const signature = QUARN_ARCHIVE_SIGNATURE();
  const std::size_t signature_length = std::strlen(signature);
  std::uint64_t length = 0;
  this->This()->load(length);
  if (length != signature_length) throw archive_exception(archive_exception::ex_invalid_signature);
  char text[32];
  this->This()->load_binary(text, signature_length);
  if (std::memcmp(text, signature, signature_length) != 0) {
    throw archive_exception(archive_exception::ex_invalid_signature);
  }
  // Older writers stored versions below 6 in one byte; a 7 may be followed by a zero high byte.
  const int low = this->This()->next_byte();
  if (low < 0) throw archive_exception(archive_exception::ex_input_stream_error);
  unsigned int version = static_cast<unsigned int>(low);
  if (low == 6 || low > 7) {
    const int high = this->This()->next_byte();
    if (high < 0) throw archive_exception(archive_exception::ex_input_stream_error);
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
