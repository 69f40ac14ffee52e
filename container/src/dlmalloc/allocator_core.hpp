// Request-level operations behind the exported functions: sizes in bytes are checked and
// turned into chunk sizes, and in_use_counter follows every chunk handed out or given back.
// Every function expects the heap lock to be held.
#ifndef QUARN_CONTAINER_SRC_DLMALLOC_ALLOCATOR_CORE_HPP
#define QUARN_CONTAINER_SRC_DLMALLOC_ALLOCATOR_CORE_HPP

#include <cerrno>
#include <cstddef>
#include <quarn/container/dlmalloc.hpp>

#include "chunk.hpp"
#include "heap.hpp"

namespace quarn {
namespace container {
namespace dlmalloc_detail {

// Counted against each free chunk by dlmalloc_allocated_memory.
constexpr std::size_t free_chunk_overhead = 80;

// Guarded by the heap lock, like the heap itself.
extern std::size_t in_use_total;
inline std::size_t& in_use_counter() noexcept { return in_use_total; }

// A chunk for `bytes` bytes at `alignment`, or null (errno ENOMEM when too large, EINVAL when
// the alignment is not a power of two).
chunk* allocate_counted(std::size_t bytes, std::size_t alignment) noexcept;

// The same at the heap's own alignment: the path of every plain allocation, kept inline.
inline chunk* allocate_counted(std::size_t bytes) noexcept {
  chunk* p = bytes < max_request ? the_heap().allocate_chunk(request_size(bytes), true) : nullptr;
  if (p == nullptr) {
    errno = ENOMEM;
    return nullptr;
  }
  in_use_total += chunk_size(p);
  return p;
}

inline void free_counted(chunk* p) noexcept {
  heap& h = the_heap();
  h.check_in_use(p);
  in_use_total -= chunk_size(p);
  h.free_chunk(p);
}
// Expansion of `mem` as `command` allows, to a usable size from min_bytes up to pref_bytes;
// the block's (possibly lower) start, or null with nothing changed.
void* expand_counted(void* mem, unsigned command, std::size_t object_size, std::size_t min_bytes,
                     std::size_t pref_bytes, std::size_t* received) noexcept;
bool grow_counted(chunk* p, std::size_t min, std::size_t max, std::size_t* received) noexcept;
bool shrink_counted(chunk* p, std::size_t min, std::size_t max, std::size_t* received,
                    bool commit) noexcept;
bool multialloc_nodes_counted(std::size_t n, std::size_t node_size, std::size_t contiguous_nodes,
                              quarn_cont_memchain_impl& chain) noexcept;
bool multialloc_arrays_counted(std::size_t n, const std::size_t* counts, std::size_t element_size,
                               std::size_t contiguous_elements,
                               quarn_cont_memchain_impl& chain) noexcept;

}  // namespace dlmalloc_detail
}  // namespace container
}  // namespace quarn

#endif
