/*
 * Builds GNU MO catalogs as byte vectors and reads single words or the identifier list back out of
 * them. build_mo lays down the header, both descriptor tables and the optional hash table first,
 * then appends the strings and fills in their descriptors. Byte order is never passed around:
 * mo_word and set_mo_word take it from the magic stored in the image, so the magic has to be
 * written before other words.
 */
#include "message_mo_builder.hpp"

#include <cstring>

namespace locale_test {
namespace {

std::uint32_t swap_bytes(std::uint32_t v) {
  return (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24);
}

// Needs at least four bytes in the image. memcpy avoids an unaligned read.
bool is_swapped(const std::vector<char>& image) {
  std::uint32_t magic;
  std::memcpy(&magic, image.data(), 4);
  return magic == 0xDE120495u;
}

// GNU gettext's string hash.
std::uint32_t hash_string(const std::string& text) {
  std::uint32_t h = 0;
  for (const unsigned char c : text) {
    h = (h << 4) + c;
    const std::uint32_t g = h & 0xF0000000u;
    // Folds the top four bits into bits 4 to 7 and clears them, so h stays below 2^28.
    if (g != 0) h ^= (g >> 24) ^ g;
  }
  return h;
}

// Trial division up to the square root; 0 and 1 are passed over, so the result is at least 2.
std::uint32_t prime_at_least(std::uint32_t n) {
  for (;; ++n) {
    bool prime = n > 1;
    for (std::uint32_t d = 2; prime && d * d <= n; ++d) prime = n % d != 0;
    if (prime) return n;
  }
}

}  // namespace

std::uint32_t mo_word(const std::vector<char>& image, std::uint32_t offset) {
  std::uint32_t v;
  std::memcpy(&v, image.data() + offset, 4);
  return is_swapped(image) ? swap_bytes(v) : v;
}

void set_mo_word(std::vector<char>& image, std::uint32_t offset, std::uint32_t value) {
  if (image.size() < offset + 4) image.resize(offset + 4);
  // The magic is stored as given; the other words follow the order it announces.
  const bool swapped = offset != mo_magic && is_swapped(image);
  const std::uint32_t stored = swapped ? swap_bytes(value) : value;
  std::memcpy(image.data() + offset, &stored, 4);
}

std::vector<std::string> mo_identifiers(const std::vector<char>& image) {
  std::vector<std::string> ids;
  const std::uint32_t count = mo_word(image, mo_count);
  const std::uint32_t table = mo_word(image, mo_ids);
  // Each descriptor is a length, then an offset. Building by length keeps the '\0' between
  // singular and plural.
  for (std::uint32_t i = 0; i < count; ++i)
    ids.emplace_back(image.data() + mo_word(image, table + 8 * i + 4), mo_word(image, table + 8 * i));
  return ids;
}

std::vector<char> build_mo(const std::vector<mo_entry>& entries, bool hash, bool swapped) {
  const auto count = static_cast<std::uint32_t>(entries.size());
  // Three entries give 3 * 4 / 3 + 3 = 7, already prime. The table is larger than the count, so
  // probing finds a free slot.
  const std::uint32_t hash_size = hash && count != 0 ? prime_at_least(count * 4 / 3 + 3) : 0;
  const std::uint32_t ids = 28;
  const std::uint32_t translations = ids + 8 * count;
  const std::uint32_t hash_table = translations + 8 * count;
  std::vector<char> image(hash_table + 4 * hash_size, '\0');
  set_mo_word(image, mo_magic, swapped ? 0xDE120495u : 0x950412DEu);
  set_mo_word(image, mo_count, count);
  set_mo_word(image, mo_ids, ids);
  set_mo_word(image, mo_translations, translations);
  set_mo_word(image, mo_hash_size, hash_size);
  set_mo_word(image, mo_hash, hash_table);
  const auto append = [&image](std::uint32_t table, std::uint32_t i, const std::string& text) {
    set_mo_word(image, table + 8 * i, static_cast<std::uint32_t>(text.size()));
    // The offset is the image's end before the text is inserted, so this must precede the insert.
    set_mo_word(image, table + 8 * i + 4, static_cast<std::uint32_t>(image.size()));
    image.insert(image.end(), text.begin(), text.end());
    image.push_back('\0');
  };
  for (std::uint32_t i = 0; i < count; ++i) append(ids, i, entries[i].id);
  for (std::uint32_t i = 0; i < count; ++i) append(translations, i, entries[i].translation);
  for (std::uint32_t i = 0; hash_size != 0 && i < count; ++i) {
    // Only the singular is hashed: the key ends at the first '\0'.
    const std::uint32_t h = hash_string(entries[i].id.substr(0, entries[i].id.find('\0')));
    std::uint32_t slot = h % hash_size;
    // The step is between 1 and hash_size - 2; with a prime size, probing can reach every slot.
    const std::uint32_t step = 1 + h % (hash_size - 2);
    while (mo_word(image, hash_table + 4 * slot) != 0) slot = (slot + step) % hash_size;
    // Indexes are stored from 1, since 0 marks a free slot.
    set_mo_word(image, hash_table + 4 * slot, i + 1);
  }
  return image;
}

}  // namespace locale_test
