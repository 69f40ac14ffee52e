// A GNU gettext MO file held in memory, validated once so that reading it later cannot leave
// the image: every table lies inside, every string ends with a NUL inside, every hash slot
// names an existing string.
#ifndef QUARN_LOCALE_SRC_MESSAGES_MO_FILE_HPP
#define QUARN_LOCALE_SRC_MESSAGES_MO_FILE_HPP

#include <cstddef>
#include <cstdint>
#include <quarn/core/string_view.hpp>
#include <string>
#include <type_traits>
#include <vector>

namespace quarn {
namespace locale {
namespace gnu_gettext {

// The GNU gettext string hash over `size` units (bytes or code points), continued from `h`.
template <class CharType>
std::uint32_t hash_pjw(const CharType* text, std::size_t size, std::uint32_t h = 0) {
  for (std::size_t i = 0; i < size; ++i) {
    using unit = typename std::make_unsigned<CharType>::type;
    h = (h << 4) + static_cast<std::uint32_t>(static_cast<unit>(text[i]));
    const std::uint32_t g = h & 0xF0000000u;
    if (g != 0) {
      h ^= g >> 24;
      h ^= g;
    }
  }
  return h;
}

// The hash of a key: context, 0x04, identifier when there is a context, the identifier alone
// otherwise.
template <class CharType>
std::uint32_t hash_key(const CharType* context, std::size_t context_size, const CharType* id,
                       std::size_t id_size) {
  if (context == nullptr) return hash_pjw(id, id_size);
  const CharType separator = 4;
  std::uint32_t h = hash_pjw(context, context_size);
  h = hash_pjw(&separator, 1, h);
  return hash_pjw(id, id_size, h);
}

class mo_file {
 public:
  // Throws std::runtime_error with the catalog's failure texts when `image` is not a valid file.
  explicit mo_file(std::vector<char> image);

  std::uint32_t size() const { return count_; }
  bool has_hash() const { return hash_size_ != 0; }
  // Identifier i up to its first NUL (a plural identifier stores its plural form after it).
  core::string_view key(std::uint32_t i) const;
  // Translation i: its forms, each but the last followed by a NUL.
  core::string_view value(std::uint32_t i) const;
  // Translation 0, or empty when there is none.
  core::string_view header() const;

  // The translation of `id` (with `context` when not null) through the file's hash table;
  // data() is null when the table has no such key.
  core::string_view find(const char* context, const char* id) const;

 private:
  std::uint32_t word(std::uint64_t offset) const;
  core::string_view entry(std::uint64_t table, std::uint32_t i) const;
  bool key_equals(std::uint32_t i, const char* context, std::size_t context_size, const char* id,
                  std::size_t id_size) const;

  std::vector<char> image_;
  bool swapped_ = false;
  std::uint32_t count_ = 0;
  std::uint64_t keys_ = 0;
  std::uint64_t values_ = 0;
  std::uint32_t hash_size_ = 0;
  std::uint64_t hash_ = 0;
};

}  // namespace gnu_gettext
}  // namespace locale
}  // namespace quarn

#endif
