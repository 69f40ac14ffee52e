// Boundary-tagged chunks. A chunk at address p has two header words: prev_foot (the size of the
// previous chunk while that one is free) and head (this chunk's size with flag bits). The
// caller's block starts at p + 16 and, while the chunk is in use, also owns the next chunk's
// prev_foot word: hence 8 bytes of overhead. Free chunks link through fd/bk.
#ifndef QUARN_CONTAINER_SRC_DLMALLOC_CHUNK_HPP
#define QUARN_CONTAINER_SRC_DLMALLOC_CHUNK_HPP

#include <cstddef>
#include <cstdint>

namespace quarn {
namespace container {
namespace dlmalloc_detail {

constexpr std::size_t word = sizeof(std::size_t);
constexpr std::size_t chunk_align = 2 * word;
constexpr std::size_t align_mask = chunk_align - 1;
constexpr std::size_t pinuse_bit = 1;
constexpr std::size_t cinuse_bit = 2;
constexpr std::size_t inuse_bits = pinuse_bit | cinuse_bit;
constexpr std::size_t flag_bits = 7;
constexpr std::size_t min_chunk = 4 * word;
constexpr std::size_t chunk_overhead = word;
constexpr std::size_t mapped_overhead = 2 * word;
// Ends each segment and each mapping: an 8-byte chunk marked in use.
constexpr std::size_t fencepost_head = inuse_bits | word;
// A leftover too small to be a free chunk, kept as an in-use chunk nobody owns.
constexpr std::size_t stub_size = 2 * word;
constexpr std::size_t max_request = static_cast<std::size_t>(0) - (min_chunk << 2);
constexpr std::size_t min_request = min_chunk - chunk_overhead - 1;
constexpr std::size_t small_bin_count = 32;
constexpr std::size_t tree_bin_count = 32;
constexpr unsigned small_bin_shift = 3;
constexpr unsigned tree_bin_shift = 8;
constexpr std::size_t min_large = std::size_t(1) << tree_bin_shift;

struct chunk {
  std::size_t prev_foot;
  std::size_t head;
  chunk* fd;
  chunk* bk;
};

// A free chunk of a tree bin (at least 256 bytes, so the extra fields fit). Each tree bin is a
// bitwise trie on the size bits below the bin's own; chunks of a size already in the trie hang
// in a ring (fd/bk) off the one that is, and have a null parent.
struct tree_chunk : chunk {
  tree_chunk* child[2];
  tree_chunk* parent;
  std::size_t index;
};

// The chunk size that serves a request of n bytes (n < max_request).
constexpr std::size_t request_size(std::size_t n) noexcept {
  return n < min_request ? min_chunk : (n + chunk_overhead + align_mask) & ~align_mask;
}

inline std::size_t chunk_size(const chunk* p) noexcept { return p->head & ~flag_bits; }
inline bool cinuse(const chunk* p) noexcept { return (p->head & cinuse_bit) != 0; }
inline bool pinuse(const chunk* p) noexcept { return (p->head & pinuse_bit) != 0; }
inline bool is_mapped(const chunk* p) noexcept { return (p->head & inuse_bits) == 0; }
inline bool is_small(std::size_t size) noexcept { return (size >> small_bin_shift) < small_bin_count; }

inline chunk* chunk_at(void* base, std::size_t offset) noexcept {
  return reinterpret_cast<chunk*>(static_cast<char*>(base) + offset);
}
inline chunk* chunk_before(void* base, std::size_t offset) noexcept {
  return reinterpret_cast<chunk*>(static_cast<char*>(base) - offset);
}
inline chunk* next_chunk(chunk* p) noexcept { return chunk_at(p, chunk_size(p)); }
inline void* chunk_to_mem(chunk* p) noexcept { return reinterpret_cast<char*>(p) + 2 * word; }
inline chunk* mem_to_chunk(const void* mem) noexcept {
  return reinterpret_cast<chunk*>(const_cast<char*>(static_cast<const char*>(mem)) - 2 * word);
}
inline bool is_aligned(const void* p) noexcept {
  return (reinterpret_cast<std::uintptr_t>(p) & align_mask) == 0;
}
inline std::size_t usable_size(const chunk* p) noexcept {
  return chunk_size(p) - (is_mapped(p) ? mapped_overhead : chunk_overhead);
}

}  // namespace dlmalloc_detail
}  // namespace container
}  // namespace quarn

#endif
