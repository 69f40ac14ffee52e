// What a value read from an archive is called when reading it fails: the engine's tokens by
// their role, other numbers by their type as the source spells it.
#ifndef QUARN_ARCHIVE_DETAIL_VALUE_NAMES_HPP
#define QUARN_ARCHIVE_DETAIL_VALUE_NAMES_HPP

#include <quarn/archive/basic_archive.hpp>

#include <type_traits>

namespace quarn {
namespace archive {
namespace detail {

// Maps a type to a fixed string at compile time, through one chain of exact type comparisons of
// which only the matching branch is instantiated. The archive's own token types are tested first,
// then the built-in arithmetic types, and whatever is left gets a generic word. The result points
// to a string literal, so it stays valid for the whole program and must not be freed.
template <class T>
constexpr const char* value_name() noexcept {
  if constexpr (std::is_same<T, class_id_type>::value ||
                std::is_same<T, class_id_optional_type>::value ||
                std::is_same<T, class_id_reference_type>::value) {
    // Three distinct types share this text, so a message built from it cannot tell which of them
    // was being read.
    return "class id";
  } else if constexpr (std::is_same<T, object_id_type>::value) {
    return "object id";
  } else if constexpr (std::is_same<T, object_reference_type>::value) {
    return "object reference";
  } else if constexpr (std::is_same<T, version_type>::value) {
    return "class version";
  } else if constexpr (std::is_same<T, tracking_type>::value) {
    return "tracking level";
  } else if constexpr (std::is_same<T, serialization::library_version_type>::value) {
    return "archive version";
  } else if constexpr (std::is_same<T, serialization::item_version_type>::value) {
    return "item version";
  } else if constexpr (std::is_same<T, serialization::collection_size_type>::value) {
    return "element count";
  } else if constexpr (std::is_same<T, bool>::value) {
    return "bool";
  } else if constexpr (std::is_same<T, char>::value) {
    // char, signed char and unsigned char are three separate types in C++, so each needs its own
    // branch even though char has the range of one of the others.
    return "char";
  } else if constexpr (std::is_same<T, signed char>::value) {
    return "signed char";
  } else if constexpr (std::is_same<T, unsigned char>::value) {
    return "unsigned char";
  } else if constexpr (std::is_same<T, wchar_t>::value) {
    return "wchar_t";
  } else if constexpr (std::is_same<T, char16_t>::value) {
    // Pass the original type, not number_type<T>: that alias turns char16_t into
    // std::uint_least16_t, which would be named as an integer instead.
    return "char16_t";
  } else if constexpr (std::is_same<T, char32_t>::value) {
    return "char32_t";
  } else if constexpr (std::is_same<T, short>::value) {
    return "short";
  } else if constexpr (std::is_same<T, unsigned short>::value) {
    return "unsigned short";
  } else if constexpr (std::is_same<T, int>::value) {
    return "int";
  } else if constexpr (std::is_same<T, unsigned int>::value) {
    return "unsigned int";
  } else if constexpr (std::is_same<T, long>::value) {
    // long stays distinct from int and long long even where the widths are equal, so a fixed-width
    // alias such as std::int64_t is named after whichever built-in type the platform gives it.
    return "long";
  } else if constexpr (std::is_same<T, unsigned long>::value) {
    return "unsigned long";
  } else if constexpr (std::is_same<T, long long>::value) {
    return "long long";
  } else if constexpr (std::is_same<T, unsigned long long>::value) {
    return "unsigned long long";
  } else if constexpr (std::is_same<T, float>::value) {
    return "float";
  } else if constexpr (std::is_same<T, double>::value) {
    return "double";
  } else if constexpr (std::is_same<T, long double>::value) {
    return "long double";
  } else {
    // Also reached by cv-qualified types, since std::is_same does not strip qualifiers:
    // value_name<const int>() returns "value", not "int".
    return "value";
  }
}

}  // namespace detail
}  // namespace archive
}  // namespace quarn

#endif
