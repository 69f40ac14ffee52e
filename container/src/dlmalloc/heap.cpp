// Bins, allocation, freeing and the system side of the heap.
#include "heap.hpp"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <limits>
#include <ctime>
#include <new>

#include "sanitizer.hpp"
#include "spin_lock.hpp"

namespace quarn {
namespace container {
namespace dlmalloc_detail {

heap heap_instance;
std::atomic<int> heap_lock_word{0};
// Taken before heap_lock_word when both are needed, as in initialise_heap; the opposite order
// could deadlock.
std::atomic<int> global_lock_word{0};
std::atomic<bool> heap_initialised{false};

namespace {

constexpr std::size_t default_granularity = 65536;
constexpr std::size_t default_mmap_threshold = 262144;
constexpr std::size_t default_trim_threshold = 2097152;

void* map_memory(std::size_t size) noexcept {
  void* p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  return p == MAP_FAILED ? nullptr : p;
}

}  // namespace

void unmap_memory(void* p, std::size_t size) noexcept {
  expose(p, size);
  munmap(p, size);
}

// Called when links or flag bits contradict each other. It does not return, so callers write
// nothing further through the damaged links.
void corruption() noexcept { std::abort(); }

void initialise_heap() noexcept {
  spin_guard guard(global_lock_word);
  // Threads may arrive here together; the ones that waited for the lock find the work done.
  // Relaxed order is enough because the lock already orders the accesses.
  if (heap_initialised.load(std::memory_order_relaxed)) return;
  const long page = sysconf(_SC_PAGESIZE);
  if (page <= 0 || (page & (page - 1)) != 0) std::abort();
  parameters params{};
  params.page_size = static_cast<std::size_t>(page);
  params.granularity = default_granularity > params.page_size ? default_granularity : params.page_size;
  params.mmap_threshold = default_mmap_threshold;
  params.trim_threshold = default_trim_threshold;
  // Setting bit 3 and clearing the three below it makes the value a nonzero multiple of 8,
  // whatever the clock returns.
  params.magic = ((static_cast<std::size_t>(std::time(nullptr)) ^ 0x55555555u) | 8u) & ~std::size_t(7);
  {
    spin_guard heap_guard(heap_lock_word);
    heap_instance.initialise(params);
  }
  // Published last and with release order, so that a thread reading true with acquire order also
  // sees the finished bins and parameters.
  heap_initialised.store(true, std::memory_order_release);
}

void heap::initialise(const parameters& p) noexcept {
  params = p;
  magic_ = p.magic;
  // An empty bin is a ring of its head alone. Insertion and removal depend on this and need no
  // null checks, so it must be done before the first chunk is binned.
  for (chunk& bin : small_bins_) bin.fd = bin.bk = &bin;
}

namespace {

// How far a size is shifted so that its first bit below the bin's leading bits is the top bit.
unsigned tree_shift(unsigned index) noexcept {
  constexpr unsigned bits = std::numeric_limits<std::size_t>::digits;
  // With 64-bit sizes, bins 0 and 1 shift by 63 - 6 = 57, which brings bit 6 (value 64) to the
  // top; each further pair of bins starts one bit higher. The last bin starts at bit 63 itself.
  return index == tree_bin_count - 1 ? 0u : bits - 1 - ((index >> 1) + tree_bin_shift - 2);
}

constexpr unsigned top_bit_shift = std::numeric_limits<std::size_t>::digits - 1;

// Falls back to the right child, so that repeated calls follow the path on which a subtree's
// smallest chunk lies. That chunk may sit anywhere along the path, so callers compare every node.
tree_chunk* leftmost_child(const tree_chunk* t) noexcept {
  return t->child[0] != nullptr ? t->child[0] : t->child[1];
}

}  // namespace

// Only links the chunk: its head and foot must already be set, and it must not be the designated
// victim or the top, which live outside the bins.
void heap::insert_chunk(chunk* p, std::size_t size) noexcept {
  if (!is_small(size)) {
    insert_large(static_cast<tree_chunk*>(p), size);
    return;
  }
  const unsigned index = small_index(size);
  chunk* bin = small_bin(index);
  chunk* next = bin->fd;
  small_map_ |= 1u << index;
  p->fd = next;
  p->bk = bin;
  bin->fd = p;
  next->bk = p;
}

void heap::insert_large(tree_chunk* x, std::size_t size) noexcept {
  expose(x, sizeof(tree_chunk));
  const unsigned index = tree_index(size);
  x->index = index;
  x->child[0] = x->child[1] = nullptr;
  if ((tree_map_ & (1u << index)) == 0) {
    tree_map_ |= 1u << index;
    tree_roots_[index] = x;
    x->parent = nullptr;
    x->fd = x->bk = x;
    return;
  }
  tree_chunk* t = tree_roots_[index];
  // Position depends on the size bits alone, not on comparison with the nodes passed. With a shift
  // of 57 and a root of 256, size 320 has bit 6 set and goes to child[1], while 288 goes to
  // child[0].
  std::size_t bits = size << tree_shift(index);
  for (;;) {
    if (chunk_size(t) == size) {
      chunk* f = t->fd;
      t->fd = x;
      f->bk = x;
      x->fd = f;
      x->bk = t;
      // Only the chunk in the trie has a parent or is a root; ring members have neither.
      x->parent = nullptr;
      // An index outside the valid bins tells unlink_large that this chunk is not in the trie
      // itself.
      x->index = tree_bin_count;
      return;
    }
    tree_chunk** slot = &t->child[(bits >> top_bit_shift) & 1];
    bits <<= 1;
    if (*slot == nullptr) {
      *slot = x;
      x->parent = t;
      x->fd = x->bk = x;
      return;
    }
    t = *slot;
  }
}

void heap::unlink_chunk(chunk* p, std::size_t size) noexcept {
  if (!is_small(size)) {
    unlink_large(static_cast<tree_chunk*>(p));
    return;
  }
  chunk* next = p->fd;
  chunk* previous = p->bk;
  // Both neighbours must point back at p before either is written, so an overwritten link stops
  // here instead of spreading.
  if (next->bk != p || previous->fd != p) corruption();
  next->bk = previous;
  previous->fd = next;
  // The neighbours are the same only when both are the bin head, which means p was the last chunk
  // in the bin.
  if (next == previous) small_map_ &= ~(1u << small_index(size));
}

// A chunk with ring companions is replaced by one of the same size, otherwise by a leaf from below
// it. Any descendant will do, because it shares all the size bits that lead to x's position.
void heap::unlink_large(tree_chunk* x) noexcept {
  tree_chunk* replacement;
  if (x->bk != x) {
    auto* f = static_cast<tree_chunk*>(x->fd);
    replacement = static_cast<tree_chunk*>(x->bk);
    if (f->bk != x || replacement->fd != x) corruption();
    f->bk = replacement;
    replacement->fd = f;
  } else {
    // The deepest rightmost descendant takes x's place.
    tree_chunk** slot = &x->child[1];
    replacement = *slot;
    if (replacement == nullptr) replacement = *(slot = &x->child[0]);
    if (replacement != nullptr) {
      for (;;) {
        tree_chunk** deeper = &replacement->child[1];
        if (*deeper == nullptr) deeper = &replacement->child[0];
        if (*deeper == nullptr) break;
        replacement = *(slot = deeper);
      }
      *slot = nullptr;
    }
  }
  const bool in_trie = x->index < tree_bin_count;
  // A mere ring member is fully removed once its neighbours are joined; the trie never pointed to
  // it.
  if (!in_trie) return;
  const unsigned index = static_cast<unsigned>(x->index);
  tree_chunk* parent = x->parent;
  if (parent == nullptr) {
    tree_roots_[index] = replacement;
    if (replacement == nullptr) tree_map_ &= ~(1u << index);
  } else if (parent->child[0] == x) {
    parent->child[0] = replacement;
  } else {
    parent->child[1] = replacement;
  }
  if (replacement == nullptr) return;
  replacement->parent = parent;
  replacement->index = index;
  // The replacement has no children of its own: ring members get none on insertion, and the
  // descent stops at a leaf. If it was x's direct child, its slot was cleared above, so it cannot
  // become its own parent.
  for (int side = 0; side < 2; ++side) {
    if (tree_chunk* c = x->child[side]) {
      replacement->child[side] = c;
      c->parent = replacement;
    }
  }
}

// The designated victim is in no bin, so the old one has to be binned here or its memory would be
// lost.
void heap::replace_dv(chunk* p, std::size_t size) noexcept {
  if (dv_size_ != 0) insert_chunk(dv_, dv_size_);
  dv_ = p;
  dv_size_ = size;
}

// Expects p to be out of its bin already. For size 320 and nb 112 the remaining 208 bytes become a
// free chunk; a rest under min_chunk (32) stays with the caller, as it could not hold the free
// links.
chunk* heap::split_free(chunk* p, std::size_t size, std::size_t nb, bool remainder_to_dv) noexcept {
  const std::size_t rest = size - nb;
  if (rest < min_chunk) {
    set_in_use_with_pinuse(p, size);
    return p;
  }
  // The chunk before p must be in use, since free neighbours are merged when freed, so both bits
  // can be set.
  p->head = nb | inuse_bits;
  chunk* remainder = header_at(p, nb);
  remainder->head = rest | pinuse_bit;
  set_foot(remainder, rest);
  if (remainder_to_dv) {
    replace_dv(remainder, rest);
  } else {
    insert_chunk(remainder, rest);
  }
  went_free(remainder, rest);
  return p;
}

chunk* heap::take_small(std::size_t nb) noexcept {
  const unsigned index = small_index(nb);
  if ((small_map_ >> index) & 1u) {
    chunk* p = small_bin(index)->fd;
    unlink_chunk(p, nb);
    set_in_use_with_pinuse(p, nb);
    return p;
  }
  // Null here sends allocate_chunk to the designated victim, which is preferred to splitting a
  // larger binned chunk.
  if (nb <= dv_size_) return nullptr;
  // Shifting a 32-bit value by 32 is undefined, hence the test for the last bin.
  const unsigned larger = index + 1 < small_bin_count ? small_map_ & (~0u << (index + 1)) : 0u;
  if (larger != 0) {
    const unsigned found = static_cast<unsigned>(__builtin_ctz(larger));
    chunk* p = small_bin(found)->fd;
    // Each small bin holds a single size, so the index gives it: a request for 48 served from bin
    // 12 splits 96 bytes and makes the other 48 the designated victim.
    const std::size_t size = std::size_t(found) << small_bin_shift;
    unlink_chunk(p, size);
    return split_free(p, size, nb, true);
  }
  if (tree_map_ != 0) {
    // The smallest chunk of the lowest tree bin: down the leftmost path.
    tree_chunk* best = tree_roots_[__builtin_ctz(tree_map_)];
    for (tree_chunk* t = leftmost_child(best); t != nullptr; t = leftmost_child(t)) {
      if (chunk_size(t) < chunk_size(best)) best = t;
    }
    const std::size_t size = chunk_size(best);
    unlink_large(best);
    return split_free(best, size, nb, true);
  }
  return nullptr;
}

chunk* heap::take_large(std::size_t nb) noexcept {
  const unsigned index = tree_index(nb);
  tree_chunk* best = nullptr;
  // The largest rest a fitting chunk could have. A chunk that is too small wraps above it: for nb
  // 320 the limit is 2^64 - 320, and a 256-byte chunk gives 2^64 - 64, so one comparison rejects
  // it.
  std::size_t best_rest = static_cast<std::size_t>(0) - nb;
  tree_chunk* t = tree_roots_[index];
  if (t != nullptr) {
    // Down the path of nb's own bits, remembering the last right subtree left behind: it holds
    // the next larger sizes if the path runs out.
    std::size_t bits = nb << tree_shift(index);
    tree_chunk* right_behind = nullptr;
    for (;;) {
      const std::size_t rest = chunk_size(t) - nb;
      if (rest < best_rest) {
        best = t;
        best_rest = rest;
        if (rest == 0) break;
      }
      tree_chunk* right = t->child[1];
      t = t->child[(bits >> top_bit_shift) & 1];
      if (right != nullptr && right != t) right_behind = right;
      if (t == nullptr) {
        t = right_behind;
        break;
      }
      bits <<= 1;
    }
  }
  // Nothing in nb's own bin fits, so the next occupied bin is used, where every chunk is large
  // enough.
  if (t == nullptr && best == nullptr && index + 1 < tree_bin_count) {
    const unsigned larger = tree_map_ & (~0u << (index + 1));
    if (larger != 0) t = tree_roots_[__builtin_ctz(larger)];
  }
  for (; t != nullptr; t = leftmost_child(t)) {
    const std::size_t rest = chunk_size(t) - nb;
    if (rest < best_rest) {
      best = t;
      best_rest = rest;
    }
  }
  // The designated victim is used instead when it fits more tightly.
  if (best == nullptr || (nb <= dv_size_ && best_rest >= dv_size_ - nb)) return nullptr;
  const std::size_t size = chunk_size(best);
  unlink_large(best);
  // Unlike in take_small, the remainder is binned and the designated victim stays as it is.
  return split_free(best, size, nb, false);
}

chunk* heap::take_from_top(std::size_t nb) noexcept {
  // Equality is refused too, because the top must keep bytes for its own header.
  if (top_ == nullptr || nb >= top_size_) return nullptr;
  chunk* p = top_;
  top_size_ -= nb;
  top_ = header_at(p, nb);
  top_->head = top_size_ | pinuse_bit;
  p->head = nb | inuse_bits;
  return p;
}

void heap::set_top(chunk* p, std::size_t size) noexcept {
  top_ = p;
  top_size_ = size;
  p->head = size | pinuse_bit;
  conceal(reinterpret_cast<char*>(p) + 2 * word, size - 2 * word);
}

void heap::note_address(const void* p) noexcept {
  char* address = static_cast<char*>(const_cast<void*>(p));
  if (least_address_ == nullptr || address < least_address_) least_address_ = address;
}

chunk* heap::map_chunk(std::size_t nb) noexcept {
  // Checked before rounding up, which could otherwise wrap to a tiny length.
  if (nb > static_cast<std::size_t>(-1) - 4 * word - params.page_size) return nullptr;
  const std::size_t length = align_up(nb + 4 * word, params.page_size);
  void* base = map_memory(length);
  if (base == nullptr) return nullptr;
  note_address(base);
  footprint_ += length;
  if (footprint_ > max_footprint_) max_footprint_ = footprint_;
  chunk* p = static_cast<chunk*>(base);
  const std::size_t size = length - 2 * word;
  // For a mapped chunk this word is the distance from the mapping's start, which unmap_chunk needs
  // to find the base. A head without in-use bits is what marks the chunk as mapped.
  p->prev_foot = 0;
  p->head = size;
  chunk_at(p, size)->head = fencepost_head;
  mapped_chunk_bytes_ += size;
  return p;
}

void heap::unmap_chunk(chunk* p) noexcept {
  // Everything is read from the header before the mapping goes. The length undoes map_chunk's sum:
  // 266224 + 0 + 16 gives back 266240, or 65 pages of 4096.
  const std::size_t offset = p->prev_foot;
  const std::size_t size = chunk_size(p);
  const std::size_t length = size + offset + 2 * word;
  mapped_chunk_bytes_ -= size;
  footprint_ -= length;
  unmap_memory(reinterpret_cast<char*>(p) - offset, length);
}

bool heap::add_segment(std::size_t nb) noexcept {
  // The record, the fencepost, and the 16 bytes the top keeps after serving nb.
  const std::size_t overhead = segment_record_size + 4 * word;
  if (nb > static_cast<std::size_t>(-1) - overhead - params.granularity) return false;
  const std::size_t size = align_up(nb + overhead, params.granularity);
  void* base = map_memory(size);
  if (base == nullptr) return false;
  note_address(base);
  footprint_ += size;
  if (footprint_ > max_footprint_) max_footprint_ = footprint_;
  segments_ = ::new (base) segment{segments_, size};
  // The old top stays behind as a free chunk (or a stub too small to be one).
  if (top_ != nullptr) {
    if (top_size_ >= min_chunk) {
      // set_top concealed everything after the two header words, and insert_chunk is about to
      // write the links there.
      expose(top_, sizeof(chunk));
      top_->head = top_size_ | pinuse_bit;
      set_foot(top_, top_size_);
      insert_chunk(top_, top_size_);
    } else {
      // Marked in use so that freeing a neighbour never tries to merge with it.
      top_->head = top_size_ | inuse_bits;
    }
  }
  chunk* fence = chunk_at(base, size - 2 * word);
  fence->head = fencepost_head;
  set_top(chunk_at(base, segment_record_size), size - segment_record_size - 2 * word);
  if constexpr (heap_checks) check_heap();
  return true;
}

chunk* heap::system_allocate(std::size_t nb, bool allow_map) noexcept {
  if (allow_map && nb >= params.mmap_threshold) {
    // A failed mapping is not final: the request then falls through to a new segment.
    if (chunk* p = map_chunk(nb)) return p;
  }
  if (!add_segment(nb)) return nullptr;
  return take_from_top(nb);
}

// Tries the bins, the designated victim, the top and then the system. A null from take_small or
// take_large can also mean that the victim is the better choice, so the victim has to come next.
chunk* heap::allocate_chunk(std::size_t nb, bool allow_map) noexcept {
  chunk* p = nullptr;
  if (is_small(nb)) {
    p = take_small(nb);
  } else if (tree_map_ != 0) {
    p = take_large(nb);
  }
  if (p == nullptr && nb <= dv_size_) {
    p = dv_;
    const std::size_t rest = dv_size_ - nb;
    if (rest >= min_chunk) {
      dv_ = header_at(p, nb);
      dv_size_ = rest;
      dv_->head = rest | pinuse_bit;
      set_foot(dv_, rest);
      p->head = nb | inuse_bits;
      went_free(dv_, rest);
    } else {
      set_in_use_with_pinuse(p, dv_size_);
      dv_ = nullptr;
      dv_size_ = 0;
    }
  }
  if (p == nullptr) p = take_from_top(nb);
  if (p == nullptr) p = system_allocate(nb, allow_map);
  if (p == nullptr) return nullptr;
  handed_out(p);
  if constexpr (heap_checks) check_in_use(p);
  return p;
}

void heap::free_chunk(chunk* p) noexcept {
  if constexpr (heap_checks) check_in_use(p);
  if (is_mapped(p)) {
    unmap_chunk(p);
    return;
  }
  std::size_t size = chunk_size(p);
  chunk* next = chunk_at(p, size);
  // The next chunk must still record p as in use; a block that was already freed usually fails
  // this test.
  if (!pinuse(next)) corruption();
  if (!pinuse(p)) {
    const std::size_t previous_size = p->prev_foot;
    chunk* previous = chunk_before(p, previous_size);
    if (cinuse(previous) || chunk_size(previous) != previous_size) corruption();
    size += previous_size;
    p = previous;
    // A previous chunk that is the victim has no bin to leave. With the next chunk in use it
    // simply grows in place; otherwise the merge continues below with p == dv_.
    if (p != dv_) {
      unlink_chunk(p, previous_size);
    } else if (cinuse(next)) {
      dv_size_ = size;
      p->head = size | pinuse_bit;
      set_foot(p, size);
      clear_pinuse(next);
      went_free(p, size);
      return;
    }
  }
  if (!cinuse(next)) {
    if (next == top_) {
      // Remembered before top_ moves: only the bytes from p's body up to here need concealing, as
      // the old top's body already is.
      char* old_top_body = reinterpret_cast<char*>(top_) + 2 * word;
      top_size_ += size;
      top_ = p;
      p->head = top_size_ | pinuse_bit;
      if (p == dv_) {
        dv_ = nullptr;
        dv_size_ = 0;
      }
      char* body = reinterpret_cast<char*>(p) + 2 * word;
      conceal(body, static_cast<std::size_t>(old_top_body - body));
      // The top has just grown, so this is where an excess over the threshold is handed to trim.
      if (top_size_ > params.trim_threshold) trim(0);
      return;
    }
    if (next == dv_) {
      dv_size_ += size;
      dv_ = p;
      p->head = dv_size_ | pinuse_bit;
      set_foot(p, dv_size_);
      went_free(p, dv_size_);
      return;
    }
    const std::size_t next_size = chunk_size(next);
    // Unlinked under its old size, which selects the bin, before the sizes are added. Freeing 64
    // bytes between free chunks of 48 and 96 leaves one chunk of 208.
    unlink_chunk(next, next_size);
    size += next_size;
    p->head = size | pinuse_bit;
    set_foot(p, size);
    if (p == dv_) {
      dv_size_ = size;
      went_free(p, size);
      return;
    }
  } else {
    // Needed only when the next chunk is in use. After a merge with a free one, the chunk beyond
    // it already records a free predecessor.
    clear_pinuse(next);
    p->head = size | pinuse_bit;
    set_foot(p, size);
  }
  insert_chunk(p, size);
  went_free(p, size);
}

}  // namespace dlmalloc_detail
}  // namespace container
}  // namespace quarn
