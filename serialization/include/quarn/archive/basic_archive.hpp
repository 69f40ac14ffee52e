// The vocabulary shared by every archive: the typed tokens the engine emits, the archive flags,
// the library version and the signature at the head of every archive.
//
// Each token is its own type around one integer so that the formats can overload on it: a
// class id and an object id are both small numbers, but a text archive starts a new line
// before an object id and an XML archive writes them as different attributes.
#ifndef QUARN_ARCHIVE_BASIC_ARCHIVE_HPP
#define QUARN_ARCHIVE_BASIC_ARCHIVE_HPP

#include <quarn/serialization/visibility.hpp>

#include <cstddef>
#include <cstdint>

namespace quarn {
namespace archive {
namespace detail {

// An integer that only converts explicitly into it and implicitly out of it.
template <class Rep, class Tag>
class strong_integer {
 public:
  using base_type = Rep;
  constexpr strong_integer() noexcept : value_(0) {}
  constexpr explicit strong_integer(Rep value) noexcept : value_(value) {}
  constexpr operator Rep() const noexcept { return value_; }
  Rep& get() noexcept { return value_; }
  friend constexpr bool operator==(strong_integer a, strong_integer b) { return a.value_ == b.value_; }
  friend constexpr bool operator!=(strong_integer a, strong_integer b) { return a.value_ != b.value_; }
  friend constexpr bool operator<(strong_integer a, strong_integer b) { return a.value_ < b.value_; }

 private:
  Rep value_;
};

}  // namespace detail

// Per-archive class number, 0, 1, 2, ... in order of first use; -1 in a pointer slot is null.
using class_id_type = detail::strong_integer<std::int16_t, struct class_id_tag>;
// Class number written before the class information of an object saved by value.
using class_id_optional_type = detail::strong_integer<std::int16_t, struct class_id_optional_tag>;
// Class number of a pointer to a class already described.
using class_id_reference_type = detail::strong_integer<std::int16_t, struct class_id_reference_tag>;
// Per-archive object number of a tracked object, in order of first save.
using object_id_type = detail::strong_integer<std::uint32_t, struct object_id_tag>;
// Object number written instead of an object saved before.
using object_reference_type = detail::strong_integer<std::uint32_t, struct object_reference_tag>;
// Version of a class.
using version_type = detail::strong_integer<std::uint32_t, struct version_tag>;

// Whether the objects of a class are tracked.
class tracking_type {
 public:
  constexpr explicit tracking_type(bool value = false) noexcept : value_(value) {}
  constexpr operator bool() const noexcept { return value_; }
  bool& get() noexcept { return value_; }

 private:
  bool value_;
};

// The export key of a class. Saving borrows the key; loading fills a buffer of
// max_length + 1 characters that the caller provides.
class class_name_type {
 public:
  static constexpr std::size_t max_length = 127;
  class_name_type() noexcept : name_(nullptr) {}
  explicit class_name_type(const char* key) noexcept : name_(const_cast<char*>(key)) {}
  explicit class_name_type(char* buffer) noexcept : name_(buffer) {}
  operator const char*() const noexcept { return name_; }
  operator char*() noexcept { return name_; }

 private:
  char* name_;
};

// Archive flags, given to every archive constructor and kept unchanged.
enum archive_flags : unsigned int {
  omit_header = 1,     // neither write nor read the archive header
  omit_codecvt = 2,    // leave the stream's locale alone
  omit_tag_check = 4,  // do not compare XML end-tag names with the expected ones
};

}  // namespace archive

namespace serialization {

// Version of the archive layout.
using library_version_type = archive::detail::strong_integer<std::uint16_t, struct library_version_tag>;
// Version of the elements of a collection.
using item_version_type = archive::detail::strong_integer<std::uint32_t, struct item_version_tag>;
// Element count of a collection.
using collection_size_type = archive::detail::strong_integer<std::size_t, struct collection_size_tag>;

}  // namespace serialization

namespace archive {

// The layout version every writer stamps and the newest one every reader accepts.
QUARN_SERIALIZATION_DECL serialization::library_version_type QUARN_ARCHIVE_VERSION();
// "serialization::archive", the first string of every archive.
QUARN_SERIALIZATION_DECL const char* QUARN_ARCHIVE_SIGNATURE();

}  // namespace archive
}  // namespace quarn

#endif
