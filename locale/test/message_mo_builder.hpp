// Writes MO catalog images in memory, so that tests can shape (and damage) every field, and
// lists the identifiers of real ones.
#ifndef QUARN_LOCALE_TEST_MESSAGE_MO_BUILDER_HPP
#define QUARN_LOCALE_TEST_MESSAGE_MO_BUILDER_HPP

#include <cstdint>
#include <string>
#include <vector>

namespace locale_test {

struct mo_entry {
  std::string id;           // "context\x04id" for a message with a context
  std::string translation;  // plural forms separated by '\0'
};

// Offsets of the header words.
enum mo_field : std::uint32_t {
  mo_magic = 0,
  mo_count = 8,
  mo_ids = 12,
  mo_translations = 16,
  mo_hash_size = 20,
  mo_hash = 24,
};

// A catalog in this machine's byte order (or the other one) with the entries in the order
// given, and a hash table unless `hash` is false.
std::vector<char> build_mo(const std::vector<mo_entry>& entries, bool hash = true,
                           bool swapped = false);

// The identifiers of a well-formed image, each as stored ("context\x04id", "single\0plural").
std::vector<std::string> mo_identifiers(const std::vector<char>& image);

// Reads and writes a word of an image in its own byte order.
std::uint32_t mo_word(const std::vector<char>& image, std::uint32_t offset);
void set_mo_word(std::vector<char>& image, std::uint32_t offset, std::uint32_t value);

}  // namespace locale_test

#endif
