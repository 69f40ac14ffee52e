// The extended allocator: a general-purpose heap (boundary-tagged chunks in binned free lists,
// memory from the system with mmap) whose interface goes beyond malloc/free. A block can be
// asked for with a minimum and a preferred size, grown or shrunk in place (also towards lower
// addresses), many nodes or arrays can be allocated in one call into a linked chain, and the
// heap reports its statistics. All functions are thread-safe (one lock for the heap).
//
//   std::size_t got = 0;
//   auto r = quarn::container::dlmalloc_alloc(64, 256, &got);   // 64 to 256 bytes
//   if (quarn::container::dlmalloc_grow(r.first, 512, 1024, &got)) { /* grew in place */ }
//   quarn::container::dlmalloc_free(r.first);
#ifndef QUARN_CONTAINER_DLMALLOC_HPP
#define QUARN_CONTAINER_DLMALLOC_HPP

#include <cstddef>
#include <quarn/container/visibility.hpp>

namespace quarn {
namespace container {

// A chain of nodes linked through their first word; last_link is &first_node while empty.
struct quarn_cont_memchain_impl {
  std::size_t node_count;
  void* first_node;
  void* last_link;
};

// Makes `chain` empty.
inline void init_memchain(quarn_cont_memchain_impl& chain) noexcept {
  chain.node_count = 0;
  chain.first_node = nullptr;
  chain.last_link = &chain.first_node;
}

struct command_result {
  void* first;   // the block, or null
  bool second;   // the given block was expanded in place rather than a new one allocated
};

struct allocator_stats {
  std::size_t max_system_bytes;  // peak footprint
  std::size_t system_bytes;      // current footprint
  std::size_t in_use_bytes;      // bytes of the chunks handed out
};

// Command bits of dlmalloc_allocation_command.
enum : unsigned {
  cmd_allocate = 1,         // a new block may be allocated
  cmd_expand_forward = 2,   // the given block may grow at its end
  cmd_expand_backward = 4,  // it may grow towards lower addresses (contents are not moved)
  cmd_shrink = 8,           // shrink it in place
  cmd_try_shrink = 64,      // only test whether it could be shrunk in place
};

// At least n bytes, or null (errno ENOMEM for sizes near SIZE_MAX).
QUARN_CONTAINER_DECL void* dlmalloc_malloc(std::size_t n) noexcept;
// Preferably `preferred` bytes, else at least `min`; *received gets the usable size.
QUARN_CONTAINER_DECL command_result dlmalloc_alloc(std::size_t min, std::size_t preferred,
                                                   std::size_t* received) noexcept;
// `bytes` bytes aligned to `alignment`, a power of two (else null).
QUARN_CONTAINER_DECL void* dlmalloc_memalign(std::size_t bytes, std::size_t alignment) noexcept;
QUARN_CONTAINER_DECL void dlmalloc_free(void* p) noexcept;
// Usable bytes of the block (0 for null).
QUARN_CONTAINER_DECL std::size_t dlmalloc_size(const void* p) noexcept;
// The block's chunk size, bookkeeping included (0 for null).
QUARN_CONTAINER_DECL std::size_t dlmalloc_chunksize(const void* p) noexcept;

// Allocation, in-place expansion (forward, backward), or shrinking, as `command` asks. For
// expansion and allocation *received gets the usable size, between min_size and wanted_size
// when possible; backward expansion keeps the distance moved a multiple of object_size. For
// the shrink commands wanted_size is the target and min_size the largest acceptable result.
QUARN_CONTAINER_DECL command_result dlmalloc_allocation_command(
    unsigned command, std::size_t object_size, std::size_t alignment, std::size_t min_size,
    std::size_t wanted_size, std::size_t* received, void* existing) noexcept;
// Grows p in place to a usable size of at least min and at most max bytes.
QUARN_CONTAINER_DECL bool dlmalloc_grow(void* p, std::size_t min, std::size_t max,
                                        std::size_t* received) noexcept;
// Shrinks p in place to about min bytes (at most max); with commit 0 only tells whether it
// could. *received gets the (new) usable size.
QUARN_CONTAINER_DECL bool dlmalloc_shrink(void* p, std::size_t min, std::size_t max,
                                          std::size_t* received, int commit) noexcept;

// Appends n nodes of node_size bytes to chain, contiguous_nodes per block (0: as many as fit
// in 4 KiB; SIZE_MAX: all in one). All or nothing.
QUARN_CONTAINER_DECL bool dlmalloc_multialloc_nodes(std::size_t n, std::size_t node_size,
                                                    std::size_t contiguous_nodes,
                                                    quarn_cont_memchain_impl* chain) noexcept;
// Appends n arrays of counts[i] elements of element_size bytes to chain, packing neighbours
// into blocks of about element_size * contiguous_elements bytes. All or nothing.
QUARN_CONTAINER_DECL bool dlmalloc_multialloc_arrays(std::size_t n, const std::size_t* counts,
                                                     std::size_t element_size,
                                                     std::size_t contiguous_elements,
                                                     quarn_cont_memchain_impl* chain) noexcept;
// Frees every node of chain and leaves it empty.
QUARN_CONTAINER_DECL void dlmalloc_multidealloc(quarn_cont_memchain_impl* chain) noexcept;

// Bytes obtained from the system.
QUARN_CONTAINER_DECL std::size_t dlmalloc_footprint() noexcept;
QUARN_CONTAINER_DECL std::size_t dlmalloc_allocated_memory() noexcept;
// Chunk bytes handed out through these functions and not yet given back.
QUARN_CONTAINER_DECL std::size_t dlmalloc_in_use_memory() noexcept;
QUARN_CONTAINER_DECL bool dlmalloc_all_deallocated() noexcept;
QUARN_CONTAINER_DECL allocator_stats dlmalloc_malloc_stats() noexcept;
// Returns free memory to the system, keeping `pad` bytes at the top; true if any went back.
QUARN_CONTAINER_DECL bool dlmalloc_trim(std::size_t pad) noexcept;
// -1: trim threshold, -2: system request granularity (a power of two not below the page
// size), -3: direct-mapping threshold. 1 on success, 0 otherwise.
QUARN_CONTAINER_DECL int dlmalloc_mallopt(int param, int value) noexcept;
QUARN_CONTAINER_DECL int dlmalloc_malloc_check() noexcept;

// Spin locks: a word from the heap, taken by atomic exchange.
QUARN_CONTAINER_DECL void* dlmalloc_sync_create() noexcept;
QUARN_CONTAINER_DECL void dlmalloc_sync_destroy(void* sync) noexcept;
QUARN_CONTAINER_DECL int dlmalloc_sync_lock(void* sync) noexcept;
QUARN_CONTAINER_DECL void dlmalloc_sync_unlock(void* sync) noexcept;
// The process-wide lock that also guards the heap's initialisation.
QUARN_CONTAINER_DECL int dlmalloc_global_sync_lock() noexcept;
QUARN_CONTAINER_DECL void dlmalloc_global_sync_unlock() noexcept;

}  // namespace container
}  // namespace quarn

#endif
