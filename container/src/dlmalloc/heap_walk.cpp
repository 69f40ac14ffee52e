// Walking the segments chunk by chunk: the statistics, the consistency checks of the checking
// build, and giving memory back to the system.
#include "heap.hpp"

namespace quarn {
namespace container {
namespace dlmalloc_detail {

namespace {

// Chunks start right behind the segment record.
chunk* first_chunk(segment* s) noexcept { return chunk_at(s, segment_record_size); }

// The fencepost takes the last two words of the mapping, so s->size must be up to date before this
// is called.
chunk* segment_fence(segment* s) noexcept { return chunk_at(s, s->size - 2 * word); }

}  // namespace

// Mapped chunks lie outside the segments, so their bytes come from the running counter and the
// walk adds the rest. Each segment is followed up to its fencepost or to the top, which is
// reported separately and not as a free chunk. The designated victim does count as free. Chunks of
// stub_size are left out of the in-use bytes.
heap_census heap::census() const noexcept {
  if constexpr (heap_checks) check_heap();
  heap_census result{top_size_, 0, 0, mapped_chunk_bytes_};
  for (segment* s = segments_; s != nullptr; s = s->next) {
    for (chunk* p = first_chunk(s); p != top_ && p->head != fencepost_head; p = next_chunk(p)) {
      const std::size_t size = chunk_size(p);
      if (!cinuse(p)) {
        result.free_bytes += size;
        ++result.free_chunks;
      } else if (size != stub_size) {
        result.in_use_bytes += size;
      }
    }
  }
  return result;
}

// A free chunk must have in-use neighbours on both sides, because freeing merges adjacent free
// chunks, and its size must be repeated in the next chunk's prev_foot.
void heap::check_free(const chunk* p) const noexcept {
  const std::size_t size = chunk_size(p);
  const chunk* next = chunk_at(const_cast<chunk*>(p), size);
  if (!is_aligned(p) || size < min_chunk || !pinuse(p) || next->prev_foot != size ||
      !cinuse(next) || (next->head != fencepost_head && pinuse(next))) {
    corruption();
  }
}

// Every chunk of every segment against its neighbours, every bin against the chunks found.
void heap::check_heap() const noexcept {
  if (magic_ != params.magic) corruption();
  std::size_t free_chunks = 0;
  bool dv_found = dv_ == nullptr;
  bool top_found = top_ == nullptr;
  for (segment* s = segments_; s != nullptr; s = s->next) {
    chunk* fence = segment_fence(s);
    if (fence->head != fencepost_head) corruption();
    chunk* p = first_chunk(s);
    // Nothing precedes the first chunk, so its bit must be set or merging would look back into the
    // segment record.
    if (!pinuse(p)) corruption();
    while (p != fence) {
      if (p == top_) {
        // The top has to reach exactly to the fencepost of its segment, so the walk of this
        // segment can stop here.
        if (chunk_size(p) != top_size_ || chunk_at(p, top_size_) != fence || !pinuse(p)) corruption();
        top_found = true;
        break;
      }
      const std::size_t size = chunk_size(p);
      // A zero size would keep the walk in place forever, and a size past the fence would lead it
      // out of the mapping.
      if (size == 0 || reinterpret_cast<char*>(p) + size > reinterpret_cast<char*>(fence)) corruption();
      if (cinuse(p)) {
        chunk* next = next_chunk(p);
        if (next != fence && next != top_ && !pinuse(next)) corruption();
      } else {
        check_free(p);
        if (p == dv_) {
          if (size != dv_size_) corruption();
          dv_found = true;
        } else {
          // The designated victim is in no bin, so it is left out of the number compared with the
          // bins below.
          ++free_chunks;
        }
      }
      p = next_chunk(p);
    }
  }
  if (!dv_found || !top_found) corruption();
  std::size_t binned = 0;
  for (std::size_t i = 0; i < small_bin_count; ++i) {
    const chunk* bin = &small_bins_[i];
    // An empty bin's fd points to the bin itself. Its map bit must say the same, as a clear bit
    // marks the bin as having nothing to offer.
    if ((bin->fd != bin) != (((small_map_ >> i) & 1u) != 0)) corruption();
    for (const chunk* p = bin->fd; p != bin; p = p->fd) {
      if (p->fd->bk != p || chunk_size(p) != (i << small_bin_shift) || cinuse(p)) corruption();
      ++binned;
    }
  }
  for (std::size_t i = 0; i < tree_bin_count; ++i) {
    const tree_chunk* root = tree_roots_[i];
    if ((root != nullptr) != (((tree_map_ >> i) & 1u) != 0)) corruption();
    if (root != nullptr) {
      if (root->parent != nullptr) corruption();
      binned += check_tree(root, i);
    }
  }
  // Equal totals catch a free chunk that was never binned, and a bin entry that the walk did not
  // meet.
  if (binned != free_chunks) corruption();
}

// The chunks of a subtree, rings included, each free, of its bin's sizes and properly linked.
std::size_t heap::check_tree(const tree_chunk* t, std::size_t index) const noexcept {
  // Chunks of equal size form a ring through fd and bk, with one of them as the tree node. That
  // one carries the real bin index; the others carry tree_bin_count as a mark that they are not
  // nodes. Children are then counted recursively.
  const std::size_t size = chunk_size(t);
  if (t->index != index || tree_index(size) != index) corruption();
  std::size_t count = 0;
  const chunk* u = t;
  do {
    if (cinuse(u) || chunk_size(u) != size || u->fd->bk != u) corruption();
    if (u != t && static_cast<const tree_chunk*>(u)->index != tree_bin_count) corruption();
    ++count;
    u = u->fd;
  } while (u != t);
  for (const tree_chunk* child : t->child) {
    if (child == nullptr) continue;
    if (child->parent != t) corruption();
    count += check_tree(child, index);
  }
  return count;
}

bool heap::release_free_segments() noexcept {
  bool released = false;
  // link points at the pointer that leads to s, so the first segment is removed like any other.
  // After a removal it stays put and already leads to the next segment.
  segment** link = &segments_;
  while (segment* s = *link) {
    chunk* p = first_chunk(s);
    const std::size_t span = s->size - segment_record_size - 2 * word;
    // The segment is wholly free when its first chunk spans everything between record and
    // fencepost. The top has no in-use bit either and must be excluded by name.
    if (p != top_ && !cinuse(p) && chunk_size(p) == span) {
      if (p == dv_) {
        dv_ = nullptr;
        dv_size_ = 0;
      } else {
        unlink_chunk(p, span);
      }
      *link = s->next;
      footprint_ -= s->size;
      unmap_memory(s, s->size);
      released = true;
    } else {
      link = &s->next;
    }
  }
  return released;
}

bool heap::trim(std::size_t pad) noexcept {
  bool released = release_free_segments();
  // pad is compared first so that the subtraction cannot wrap. With a top of 20000 bytes, pad 0, a
  // min_chunk of 32 and 4096-byte pages, 19968 rounds down to 16384 bytes released, and the top
  // keeps 3616.
  if (top_ != nullptr && pad < top_size_ && top_size_ - pad > min_chunk) {
    // Whole pages from the end of the top's segment, keeping pad bytes and a minimal top.
    const std::size_t extra = (top_size_ - pad - min_chunk) & ~(params.page_size - 1);
    if (extra != 0) {
      // The top lies in the newest segment, which is the head of the list.
      segment* s = segments_;
      const std::size_t new_size = s->size - extra;
      unmap_memory(reinterpret_cast<char*>(s) + new_size, extra);
      s->size = new_size;
      footprint_ -= extra;
      top_size_ -= extra;
      top_->head = top_size_ | pinuse_bit;
      // The old fencepost went with the released pages. The new one falls inside the former top,
      // whose body may be poisoned, so it is exposed before the write.
      chunk* fence = segment_fence(s);
      expose(fence, 2 * word);
      fence->head = fencepost_head;
      released = true;
    }
  }
  if constexpr (heap_checks) check_heap();
  return released;
}

}  // namespace dlmalloc_detail
}  // namespace container
}  // namespace quarn
