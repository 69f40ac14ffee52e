// The exported dlmalloc_ functions: each takes the heap lock, works on chunks through the heap,
// and keeps in_use_counter, the sum of the chunk sizes handed out, next to it.
#include <new>
#include <quarn/container/dlmalloc.hpp>

#include "allocator_core.hpp"
#include "heap.hpp"
#include "spin_lock.hpp"

namespace quarn {
namespace container {

using namespace dlmalloc_detail;

// Initialisation comes before the heap lock, here and in the functions below, so the global lock
// it may need is not requested while the heap lock is held.
void* dlmalloc_malloc(std::size_t n) noexcept {
  ensure_initialised();
  spin_guard lock(heap_lock());
  chunk* p = allocate_counted(n);
  return p != nullptr ? chunk_to_mem(p) : nullptr;
}

// With no existing block and only cmd_allocate set, the command tries preferred first and falls
// back to min. A min above preferred yields null, and received may be null.
command_result dlmalloc_alloc(std::size_t min, std::size_t preferred, std::size_t* received) noexcept {
  return dlmalloc_allocation_command(cmd_allocate, 1, 1, min, preferred, received, nullptr);
}

void* dlmalloc_memalign(std::size_t bytes, std::size_t alignment) noexcept {
  ensure_initialised();
  spin_guard lock(heap_lock());
  chunk* p = allocate_counted(bytes, alignment);
  return p != nullptr ? chunk_to_mem(p) : nullptr;
}

void dlmalloc_free(void* p) noexcept {
  if (p == nullptr) return;
  ensure_initialised();
  spin_guard lock(heap_lock());
  free_counted(mem_to_chunk(p));
}

// The header is read under the lock because work on a neighbouring chunk can rewrite its flag bits
// at the same time. This gives the bytes the caller may use, while dlmalloc_chunksize gives the
// size of the whole chunk.
std::size_t dlmalloc_size(const void* p) noexcept {
  if (p == nullptr) return 0;
  ensure_initialised();
  spin_guard lock(heap_lock());
  return usable_size(mem_to_chunk(p));
}

std::size_t dlmalloc_chunksize(const void* p) noexcept {
  if (p == nullptr) return 0;
  ensure_initialised();
  spin_guard lock(heap_lock());
  return chunk_size(mem_to_chunk(p));
}

// Tries the cheapest full success first and settles for less step by step. With min_size 100 and
// wanted_size 400: expand to 400, else allocate 400, else allocate 100, else expand to anything
// from 100 up. Steps whose command bits are absent are skipped. The second result member is true
// only when the existing block was expanded.
command_result dlmalloc_allocation_command(unsigned command, std::size_t object_size,
                                           std::size_t alignment, std::size_t min_size,
                                           std::size_t wanted_size, std::size_t* received,
                                           void* existing) noexcept {
  ensure_initialised();
  if ((command & (cmd_shrink | cmd_try_shrink)) != 0) {
    // dlmalloc_shrink takes the heap lock itself, so this branch must finish before the guard
    // below is created. The sizes swap roles: wanted_size is passed as min and min_size as max.
    const bool shrunk = dlmalloc_shrink(existing, wanted_size, min_size, received,
                                        (command & cmd_shrink) != 0);
    return {shrunk ? existing : nullptr, false};
  }
  std::size_t ignored = 0;
  if (received == nullptr) received = &ignored;
  *received = 0;
  if (min_size > wanted_size) return {nullptr, false};
  spin_guard lock(heap_lock());
  const bool expand = (command & (cmd_expand_forward | cmd_expand_backward)) != 0 && existing != nullptr;
  if (expand) {
    // Passing wanted_size as both limits asks for the full size; a partial expansion is left for
    // the last step.
    if (void* grown = expand_counted(existing, command, object_size, wanted_size, wanted_size, received)) {
      return {grown, true};
    }
  }
  if ((command & cmd_allocate) != 0) {
    chunk* p = allocate_counted(wanted_size, alignment);
    // When both sizes are equal a second attempt would repeat the same request, so it is skipped.
    if (p == nullptr && min_size < wanted_size) p = allocate_counted(min_size, alignment);
    if (p != nullptr) {
      *received = usable_size(p);
      return {chunk_to_mem(p), false};
    }
  }
  if (expand) {
    // Reached when no new block was obtained, or when none was asked for. Now any size from
    // min_size on is acceptable.
    void* grown = expand_counted(existing, command, object_size, min_size, wanted_size, received);
    return {grown, grown != nullptr};
  }
  return {nullptr, false};
}

bool dlmalloc_grow(void* p, std::size_t min, std::size_t max, std::size_t* received) noexcept {
  if (p == nullptr) return false;
  ensure_initialised();
  spin_guard lock(heap_lock());
  return grow_counted(mem_to_chunk(p), min, max, received);
}

// commit is nonzero for cmd_shrink, while cmd_try_shrink alone arrives here as 0.
bool dlmalloc_shrink(void* p, std::size_t min, std::size_t max, std::size_t* received,
                     int commit) noexcept {
  if (p == nullptr) return false;
  ensure_initialised();
  spin_guard lock(heap_lock());
  return shrink_counted(mem_to_chunk(p), min, max, received, commit != 0);
}

bool dlmalloc_multialloc_nodes(std::size_t n, std::size_t node_size, std::size_t contiguous_nodes,
                               quarn_cont_memchain_impl* chain) noexcept {
  if (chain == nullptr) return false;
  ensure_initialised();
  spin_guard lock(heap_lock());
  return multialloc_nodes_counted(n, node_size, contiguous_nodes, *chain);
}

// A null counts is accepted only with n equal to 0, when there is nothing to read from it.
bool dlmalloc_multialloc_arrays(std::size_t n, const std::size_t* counts, std::size_t element_size,
                                std::size_t contiguous_elements,
                                quarn_cont_memchain_impl* chain) noexcept {
  if (chain == nullptr || (counts == nullptr && n != 0)) return false;
  ensure_initialised();
  spin_guard lock(heap_lock());
  return multialloc_arrays_counted(n, counts, element_size, contiguous_elements, *chain);
}

// The whole chain is freed under one acquisition of the lock, then reset so that it does not keep
// pointers to freed nodes.
void dlmalloc_multidealloc(quarn_cont_memchain_impl* chain) noexcept {
  if (chain == nullptr) return;
  ensure_initialised();
  spin_guard lock(heap_lock());
  void* node = chain->first_node;
  while (node != nullptr) {
    // The link sits in the node's own first word, which freeing may overwrite or poison, so it is
    // read beforehand.
    void* next = *static_cast<void**>(node);
    free_counted(mem_to_chunk(node));
    node = next;
  }
  init_memchain(*chain);
}

std::size_t dlmalloc_footprint() noexcept {
  ensure_initialised();
  spin_guard lock(heap_lock());
  return the_heap().footprint();
}

// Walks every segment, so its cost grows with the number of chunks, unlike dlmalloc_in_use_memory,
// which reads a counter. A fixed overhead is deducted per free chunk; if that reaches or exceeds
// the bytes in use the result is 0 instead of a wrapped value.
std::size_t dlmalloc_allocated_memory() noexcept {
  ensure_initialised();
  spin_guard lock(heap_lock());
  if (the_heap().footprint() == 0) return 0;
  const heap_census census = the_heap().census();
  const std::size_t overhead = free_chunk_overhead * census.free_chunks;
  return census.in_use_bytes > overhead ? census.in_use_bytes - overhead : 0;
}

std::size_t dlmalloc_in_use_memory() noexcept {
  ensure_initialised();
  spin_guard lock(heap_lock());
  return in_use_counter();
}

// Blocks from dlmalloc_sync_create come from the same heap, so one that is still alive makes this
// false.
bool dlmalloc_all_deallocated() noexcept { return dlmalloc_in_use_memory() == 0; }

// The order is peak footprint, current footprint, bytes in use. The last includes chunks with a
// mapping of their own.
allocator_stats dlmalloc_malloc_stats() noexcept {
  ensure_initialised();
  spin_guard lock(heap_lock());
  heap& h = the_heap();
  if (h.footprint() == 0) return {0, 0, 0};
  return {h.max_footprint(), h.footprint(), h.census().in_use_bytes};
}

bool dlmalloc_trim(std::size_t pad) noexcept {
  ensure_initialised();
  spin_guard lock(heap_lock());
  return the_heap().trim(pad);
}

// Returns 1 when the value was stored and 0 when it was refused. The heap lock keeps a parameter
// from changing in the middle of another thread's allocation.
int dlmalloc_mallopt(int param, int value) noexcept {
  ensure_initialised();
  spin_guard lock(heap_lock());
  parameters& params = the_heap().params;
  // A negative threshold switches the feature off.
  const std::size_t threshold = value < 0 ? static_cast<std::size_t>(-1) : static_cast<std::size_t>(value);
  switch (param) {
    case -1:
      params.trim_threshold = threshold;
      return 1;
    case -2: {
      const auto granularity = static_cast<std::size_t>(value);
      // The granularity must be a power of two and at least a page. With 4096-byte pages 65536
      // passes, 6000 fails the bit test and 2048 is too small.
      if (value <= 0 || (granularity & (granularity - 1)) != 0 || granularity < params.page_size) return 0;
      params.granularity = granularity;
      return 1;
    }
    case -3:
      params.mmap_threshold = threshold;
      return 1;
    default:
      return 0;
  }
}

// Sets the heap up if needed and answers 1 without walking it. The walk belongs to census and trim
// in the checking build.
int dlmalloc_malloc_check() noexcept {
  ensure_initialised();
  return 1;
}

void* dlmalloc_sync_create() noexcept {
  void* word = dlmalloc_malloc(sizeof(std::atomic<int>));
  if (word == nullptr) return nullptr;
  // Fresh memory holds arbitrary bytes, so the lock word is constructed in place with 0 before
  // anyone can acquire it.
  return ::new (word) std::atomic<int>(0);
}

// The counterpart of dlmalloc_sync_create: the object is ended first, then its memory goes back to
// this heap. Null is ignored.
void dlmalloc_sync_destroy(void* sync) noexcept {
  if (sync == nullptr) return;
  static_cast<std::atomic<int>*>(sync)->~atomic();
  dlmalloc_free(sync);
}

// sync is dereferenced without a test, so it must come from a successful dlmalloc_sync_create. The
// call spins until the lock is obtained, so the result is 1 on every return.
int dlmalloc_sync_lock(void* sync) noexcept {
  spin_acquire(*static_cast<std::atomic<int>*>(sync));
  return 1;
}

void dlmalloc_sync_unlock(void* sync) noexcept { spin_release(*static_cast<std::atomic<int>*>(sync)); }

int dlmalloc_global_sync_lock() noexcept {
  // Initialisation takes the global lock itself. Done after the acquisition, here or in a later
  // dlmalloc_ call by the holder, it would wait for a lock its own thread has.
  ensure_initialised();
  spin_acquire(global_lock());
  return 1;
}

// No set-up is needed, because the matching lock call has already done it.
void dlmalloc_global_sync_unlock() noexcept { spin_release(global_lock()); }

}  // namespace container
}  // namespace quarn
