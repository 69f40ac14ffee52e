// The process-wide heap. Free chunks below 256 bytes sit in 32 small bins (one size each),
// larger ones in 32 tree bins (two per power of two, each kept sorted by size). The designated
// victim is the remainder of the last split for a small request, used first for the next one;
// the top chunk is the free end of the newest segment. Segments are mappings of at least the
// granularity, each starting with a 16-byte record and ending with a fencepost; requests above
// the mapping threshold get a mapping of their own. Every member function expects the heap
// lock to be held by the caller.
#ifndef QUARN_CONTAINER_SRC_DLMALLOC_HEAP_HPP
#define QUARN_CONTAINER_SRC_DLMALLOC_HEAP_HPP

#include <atomic>
#include <cstddef>
#include <limits>

#include "chunk.hpp"
#include "sanitizer.hpp"

namespace quarn {
namespace container {
namespace dlmalloc_detail {

#ifdef QUARN_CONTAINER_HEAP_CHECKS
// Walks and cross-checks the whole heap at every statistics call and segment change.
constexpr bool heap_checks = true;
#else
constexpr bool heap_checks = false;
#endif

struct parameters {
  std::size_t magic;
  std::size_t page_size;
  std::size_t granularity;
  std::size_t mmap_threshold;
  std::size_t trim_threshold;
};

// At the base of each segment's mapping.
struct segment {
  segment* next;
  std::size_t size;
};
constexpr std::size_t segment_record_size = 2 * word;

// What a walk over the segments finds.
struct heap_census {
  std::size_t top_size;
  std::size_t free_bytes;
  std::size_t free_chunks;
  std::size_t in_use_bytes;
};

class heap {
 public:
  // Sets the bins up; called once, at initialisation.
  void initialise(const parameters& params) noexcept;

  // A chunk of at least nb bytes (a request_size), in use, or null. allow_map lets large
  // requests have a mapping of their own.
  chunk* allocate_chunk(std::size_t nb, bool allow_map) noexcept;
  // Frees an in-use chunk (one check_in_use has accepted), merging it with free neighbours.
  void free_chunk(chunk* p) noexcept;
  // A chunk whose memory is aligned to `alignment` (a power of two above 16), or null.
  chunk* allocate_aligned(std::size_t nb, std::size_t alignment) noexcept;

  // Grows heap chunk p at its end to a size from min_nb up to max_nb (as far as the
  // neighbour allows); false, with nothing changed, when it cannot reach min_nb.
  bool grow_forward(chunk* p, std::size_t min_nb, std::size_t max_nb) noexcept;
  // Room in front of p that backward expansion can take in steps of `step` bytes, leaving
  // either nothing or a whole free chunk in front; at most `wanted` when that is reachable.
  std::size_t backward_room(chunk* p, std::size_t step, std::size_t wanted) const noexcept;
  // Moves p's start back by `lead` bytes (from backward_room); returns the new chunk.
  chunk* grow_backward(chunk* p, std::size_t lead) noexcept;
  // Room after p that grow_forward could take (keeping 16 bytes of top).
  std::size_t forward_room(chunk* p) const noexcept;
  // Cuts an in-use heap chunk to nb bytes and frees the rest (at least min_chunk).
  void cut(chunk* p, std::size_t nb) noexcept;
  // The chunk size a mapped chunk would have once its mapping is resized for nb bytes.
  std::size_t remapped_size(const chunk* p, std::size_t nb) const noexcept;
  // Resizes a mapped chunk's mapping in place to remapped_size(p, nb); false if the system
  // refuses.
  bool remap_in_place(chunk* p, std::size_t nb) noexcept;
  // Splits nb bytes off the front of an in-use chunk; returns the rest, also in use.
  static chunk* carve_front(chunk* p, std::size_t nb) noexcept;

  // Returns top space above pad, and segments that are wholly free, to the system.
  bool trim(std::size_t pad) noexcept;
  heap_census census() const noexcept;

  std::size_t footprint() const noexcept { return footprint_; }
  std::size_t max_footprint() const noexcept { return max_footprint_; }
  bool owns(const chunk* p) const noexcept {
    return least_address_ != nullptr && reinterpret_cast<const char*>(p) >= least_address_;
  }
  // Aborts the process when p cannot be an in-use chunk of this heap (from its own header;
  // freeing also checks the neighbours it touches).
  void check_in_use(const chunk* p) const noexcept;

  parameters params{};

 private:
  chunk* small_bin(std::size_t index) noexcept { return &small_bins_[index]; }
  void insert_chunk(chunk* p, std::size_t size) noexcept;
  void unlink_chunk(chunk* p, std::size_t size) noexcept;
  void insert_large(tree_chunk* x, std::size_t size) noexcept;
  void unlink_large(tree_chunk* x) noexcept;
  std::size_t check_tree(const tree_chunk* t, std::size_t index) const noexcept;
  void replace_dv(chunk* p, std::size_t size) noexcept;
  chunk* take_small(std::size_t nb) noexcept;
  chunk* take_large(std::size_t nb) noexcept;
  chunk* split_free(chunk* p, std::size_t size, std::size_t nb, bool remainder_to_dv) noexcept;
  chunk* take_from_top(std::size_t nb) noexcept;
  chunk* system_allocate(std::size_t nb, bool allow_map) noexcept;
  chunk* map_chunk(std::size_t nb) noexcept;
  void unmap_chunk(chunk* p) noexcept;
  bool add_segment(std::size_t nb) noexcept;
  void set_top(chunk* p, std::size_t size) noexcept;
  void note_address(const void* p) noexcept;
  bool release_free_segments() noexcept;
  void check_free(const chunk* p) const noexcept;
  void check_heap() const noexcept;

  unsigned small_map_ = 0;
  unsigned tree_map_ = 0;
  std::size_t dv_size_ = 0;
  std::size_t top_size_ = 0;
  char* least_address_ = nullptr;
  chunk* dv_ = nullptr;
  chunk* top_ = nullptr;
  segment* segments_ = nullptr;
  std::size_t footprint_ = 0;
  std::size_t max_footprint_ = 0;
  std::size_t mapped_chunk_bytes_ = 0;
  std::size_t magic_ = 0;
  chunk small_bins_[small_bin_count]{};
  tree_chunk* tree_roots_[tree_bin_count]{};
};

inline unsigned small_index(std::size_t size) noexcept {
  return static_cast<unsigned>(size >> small_bin_shift);
}

// Two tree bins per power of two from 256 bytes; the last takes everything from 8 MiB on.
inline unsigned tree_index(std::size_t size) noexcept {
  const std::size_t x = size >> tree_bin_shift;
  if (x == 0) return 0;
  if (x > 0xFFFF) return tree_bin_count - 1;
  const unsigned k = static_cast<unsigned>(std::numeric_limits<unsigned long long>::digits - 1 -
                                           __builtin_clzll(x));
  return (k << 1) + static_cast<unsigned>((size >> (k + tree_bin_shift - 1)) & 1);
}

// Chunk bookkeeping shared by the heap's source files.
inline void set_foot(chunk* p, std::size_t size) noexcept { chunk_at(p, size)->prev_foot = size; }

// The fencepost keeps its head: nothing ever looks back from it.
inline void clear_pinuse(chunk* p) noexcept {
  if (p->head != fencepost_head) p->head &= ~pinuse_bit;
}

inline void set_in_use_with_pinuse(chunk* p, std::size_t size) noexcept {
  p->head = size | inuse_bits;
  chunk_at(p, size)->head |= pinuse_bit;
}

// A new header inside memory that may be poisoned.
inline chunk* header_at(void* base, std::size_t offset) noexcept {
  chunk* p = chunk_at(base, offset);
  expose(p, sizeof(chunk));
  return p;
}

inline void handed_out(chunk* p) noexcept { expose(chunk_to_mem(p), usable_size(p)); }

// Poisons a free chunk's body beyond the words its bin uses.
inline void went_free(chunk* p, std::size_t size) noexcept {
  const std::size_t used = is_small(size) ? sizeof(chunk) : sizeof(tree_chunk);
  conceal(reinterpret_cast<char*>(p) + used, size - used);
}

inline std::size_t align_up(std::size_t n, std::size_t unit) noexcept {
  return (n + unit - 1) & ~(unit - 1);
}

// Gives memory back to the system, unpoisoned first so that a later mapping of the same
// addresses starts clean.
void unmap_memory(void* p, std::size_t size) noexcept;

[[noreturn]] void corruption() noexcept;

inline void heap::check_in_use(const chunk* p) const noexcept {
  if (!is_aligned(p) || !owns(p) || (!is_mapped(p) && !cinuse(p))) corruption();
}

// The heap, its lock, the initialisation lock and whether the heap is set up. Reached directly
// (not through calls into another file): every allocation and every free goes through them.
extern heap heap_instance;
extern std::atomic<int> heap_lock_word;
extern std::atomic<int> global_lock_word;
extern std::atomic<bool> heap_initialised;

inline heap& the_heap() noexcept { return heap_instance; }
inline std::atomic<int>& heap_lock() noexcept { return heap_lock_word; }
inline std::atomic<int>& global_lock() noexcept { return global_lock_word; }

// Sets the parameters up (under the global lock) unless that is done already.
void initialise_heap() noexcept;
inline void ensure_initialised() noexcept {
  if (!heap_initialised.load(std::memory_order_acquire)) initialise_heap();
}

}  // namespace dlmalloc_detail
}  // namespace container
}  // namespace quarn

#endif
