/*
 * Checks an MO image in the constructor and then answers lookups straight from its bytes. The
 * constructor settles the byte order first, because every later number goes through word(), which
 * swaps by that flag. It then checks the tables, the strings and the hash slots, and throws on the
 * first fault. Lookups hash the caller's key, walk the file's hash table and return views into the
 * image, so a view lasts no longer than the object that owns the bytes.
 */
#include "messages/mo_file.hpp"

#include <cstring>
#include <stdexcept>

namespace quarn {
namespace locale {
namespace gnu_gettext {
namespace {

constexpr std::uint32_t native_magic = 0x950412DEu;
constexpr std::uint32_t swapped_magic = 0xDE120495u;

[[noreturn]] void bad_format() { throw std::runtime_error("Bad mo-file format"); }

std::uint32_t swap_bytes(std::uint32_t v) {
  return (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24);
}

}  // namespace

mo_file::mo_file(std::vector<char> image) : image_(std::move(image)) {
  if (image_.size() < 4) throw std::runtime_error("invalid 'mo' file format - the file is too short");
  // Read while swapped_ is still false, so this is the raw value in host order: a file of the
  // other byte order shows 0xDE120495 here.
  const std::uint32_t magic = word(0);
  if (magic == swapped_magic)
    swapped_ = true;
  else if (magic != native_magic)
    throw std::runtime_error("Invalid file format - invalid magic number");
  count_ = word(8);
  keys_ = word(12);
  values_ = word(16);
  hash_size_ = word(20);
  hash_ = word(24);
  // All sums in 64 bits: 32-bit offsets and lengths cannot wrap past the checks.
  const std::uint64_t size = image_.size();
  const std::uint64_t table_bytes = 8 * static_cast<std::uint64_t>(count_);
  if (keys_ + table_bytes > size || values_ + table_bytes > size) bad_format();
  if (hash_size_ != 0 && hash_ + 4 * static_cast<std::uint64_t>(hash_size_) > size) bad_format();
  for (std::uint32_t i = 0; i < count_; ++i) {
    for (const std::uint64_t table : {keys_, values_}) {
      // Each table entry is 8 bytes, the length and then the offset; the length leaves out the
      // final NUL, which must lie at offset + length.
      const std::uint64_t length = word(table + 8 * static_cast<std::uint64_t>(i));
      const std::uint64_t offset = word(table + 8 * static_cast<std::uint64_t>(i) + 4);
      if (offset + length >= size || image_[offset + length] != '\0') bad_format();
    }
  }
  // A slot holds a string number counted from 1, with 0 for empty, so count_ itself is still
  // valid.
  for (std::uint32_t slot = 0; slot < hash_size_; ++slot)
    if (word(hash_ + 4 * static_cast<std::uint64_t>(slot)) > count_) bad_format();
}

std::uint32_t mo_file::word(std::uint64_t offset) const {
  if (offset + 4 > image_.size()) bad_format();
  std::uint32_t v;
  std::memcpy(&v, image_.data() + offset, 4);
  return swapped_ ? swap_bytes(v) : v;
}

core::string_view mo_file::entry(std::uint64_t table, std::uint32_t i) const {
  const std::uint32_t length = word(table + 8 * static_cast<std::uint64_t>(i));
  const std::uint32_t offset = word(table + 8 * static_cast<std::uint64_t>(i) + 4);
  return core::string_view(image_.data() + offset, length);
}

core::string_view mo_file::key(std::uint32_t i) const {
  const core::string_view whole = entry(keys_, i);
  // A plural key stored as "file", NUL, "files" gives just "file"; the checked final NUL stops
  // strlen inside the image.
  return core::string_view(whole.data(), std::strlen(whole.data()));
}

core::string_view mo_file::value(std::uint32_t i) const { return entry(values_, i); }

core::string_view mo_file::header() const {
  if (count_ == 0) return core::string_view();
  return value(0);
}

bool mo_file::key_equals(std::uint32_t i, const char* context, std::size_t context_size,
                         const char* id, std::size_t id_size) const {
  // Compared up to the stored identifier's own NUL, which validation put inside the image.
  const core::string_view stored = entry(keys_, i);
  const char* p = stored.data();
  const std::size_t length = stored.size();
  if (context != nullptr) {
    // This bound keeps the comparisons inside the stored string; p[id_size] below is then at most
    // its final NUL.
    if (length < context_size + 1 + id_size) return false;
    if (std::memcmp(p, context, context_size) != 0 || p[context_size] != '\x04') return false;
    p += context_size + 1;
    return std::memcmp(p, id, id_size) == 0 && p[id_size] == '\0';
  }
  return length >= id_size && std::memcmp(p, id, id_size) == 0 && p[id_size] == '\0';
}

core::string_view mo_file::find(const char* context, const char* id) const {
  if (hash_size_ == 0) return core::string_view();
  const std::size_t context_size = context != nullptr ? std::strlen(context) : 0;
  const std::size_t id_size = std::strlen(id);
  const std::uint64_t h = hash_key(context, context_size, id, id_size);
  const std::uint64_t size = hash_size_;
  const std::uint64_t start = h % size;
  // Double hashing: with size 7 and h 23 the start is 2 and the step 1 + 23 % 5 = 4, so the slots
  // go 2, 6, 3, 0 and on. Sizes 1 and 2 take h itself, as size - 2 would be no valid divisor.
  const std::uint64_t step = 1 + (size > 2 ? h % (size - 2) : h);
  std::uint64_t slot = start;
  do {
    const std::uint32_t candidate = word(hash_ + 4 * slot);
    // An empty slot ends the chain: the key is absent. In a table without one, the walk stops when
    // it is back at the start.
    if (candidate == 0) break;
    if (key_equals(candidate - 1, context, context_size, id, id_size)) return value(candidate - 1);
    slot = (slot + step) % size;
  } while (slot != start);
  return core::string_view();
}

}  // namespace gnu_gettext
}  // namespace locale
}  // namespace quarn
