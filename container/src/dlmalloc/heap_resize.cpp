// Changing the size of a chunk in place: growing into the neighbour after it or the free chunk
// before it, cutting it shorter, resizing a chunk's own mapping, and aligned allocation (which
// cuts an over-sized chunk down to an aligned one).
#include <sys/mman.h>

#include <cstdint>

#include "heap.hpp"

namespace quarn {
namespace container {
namespace dlmalloc_detail {

namespace {

// Top space always left behind, so that the top chunk never vanishes.
constexpr std::size_t least_top = 2 * word;

}  // namespace

// Counts what the chunk after p could give up. The top is tested first because its head has no
// in-use bit: the last test would take it for an ordinary free chunk and offer all of it, without
// holding back least_top. A mapped chunk has no neighbour to take from, so its room is 0.
std::size_t heap::forward_room(chunk* p) const noexcept {
  if (is_mapped(p)) return 0;
  chunk* next = next_chunk(p);
  if (next == top_) return top_size_ - least_top;
  if (next == dv_) return dv_size_;
  if (next->head != fencepost_head && !cinuse(next)) return chunk_size(next);
  return 0;
}

bool heap::grow_forward(chunk* p, std::size_t min_nb, std::size_t max_nb) noexcept {
  const std::size_t size = chunk_size(p);
  const std::size_t room = forward_room(p);
  // This test comes before the first write, which is what lets a false result leave the heap
  // unchanged.
  if (size + room < min_nb) return false;
  std::size_t new_size = size + room < max_nb ? size + room : max_nb;
  if (new_size <= size) return true;
  const std::size_t keep_pinuse = p->head & pinuse_bit;
  chunk* next = chunk_at(p, size);
  if (next == top_) {
    // new_size is capped at size + room, and room already excludes least_top, so at least 16 bytes
    // of top remain to carry its header.
    top_size_ -= new_size - size;
    top_ = header_at(p, new_size);
    top_->head = top_size_ | pinuse_bit;
  } else {
    const bool from_dv = next == dv_;
    const std::size_t next_size = from_dv ? dv_size_ : chunk_size(next);
    if (from_dv) {
      dv_ = nullptr;
      dv_size_ = 0;
    } else {
      // The neighbour leaves its bin under its old size, before its header is overwritten or a
      // smaller remainder goes into another bin.
      unlink_chunk(next, next_size);
    }
    const std::size_t rest = size + next_size - new_size;
    // A rest too small to be a chunk is absorbed, so p can end up larger than max_nb by less than
    // min_chunk. The chunk behind then has an in-use predecessor and needs its bit set. With a
    // remainder that bit stays clear, and only the foot changes.
    if (rest < min_chunk) {
      new_size = size + next_size;
      chunk_at(p, new_size)->head |= pinuse_bit;
    } else {
      chunk* remainder = header_at(p, new_size);
      remainder->head = rest | pinuse_bit;
      set_foot(remainder, rest);
      if (from_dv) {
        dv_ = remainder;
        dv_size_ = rest;
      } else {
        insert_chunk(remainder, rest);
      }
      went_free(remainder, rest);
    }
  }
  p->head = new_size | keep_pinuse | cinuse_bit;
  handed_out(p);
  return true;
}

// The chunk in front is known only while it is free, since prev_foot holds its size just then.
// With step 48 and wanted 100 the rounded lead is 144. It is returned if min_chunk bytes still
// remain in front; a free chunk of exactly 144 bytes fails that test but is divisible by 48, so it
// is taken whole. The comparison rounded >= wanted rejects a sum that wrapped around.
std::size_t heap::backward_room(chunk* p, std::size_t step, std::size_t wanted) const noexcept {
  if (is_mapped(p) || pinuse(p)) return 0;
  const std::size_t previous_size = p->prev_foot;
  const std::size_t room = previous_size - min_chunk;
  const std::size_t rounded = (wanted + step - 1) / step * step;
  if (wanted != 0 && rounded >= wanted && rounded <= room) return rounded;
  if (previous_size % step == 0) return previous_size;
  return room / step * step;
}

chunk* heap::grow_backward(chunk* p, std::size_t lead) noexcept {
  const std::size_t previous_size = p->prev_foot;
  chunk* previous = chunk_before(p, previous_size);
  // The foot in p and the header it leads to must agree before either size is used to relink
  // memory.
  if (cinuse(previous) || chunk_size(previous) != previous_size) corruption();
  const std::size_t new_size = chunk_size(p) + lead;
  const bool is_dv = previous == dv_;
  if (!is_dv) unlink_chunk(previous, previous_size);
  chunk* grown = chunk_before(p, lead);
  expose(grown, sizeof(chunk));
  if (lead == previous_size) {
    if (is_dv) {
      dv_ = nullptr;
      dv_size_ = 0;
    }
    // Taking the whole free chunk leaves an in-use chunk in front, because free neighbours are
    // merged, hence both bits. In the other branch the shortened chunk stays free, so grown gets
    // cinuse_bit alone and its prev_foot is written by set_foot.
    grown->head = new_size | inuse_bits;
  } else {
    const std::size_t rest = previous_size - lead;
    previous->head = rest | pinuse_bit;
    set_foot(previous, rest);
    if (is_dv) {
      dv_size_ = rest;
    } else {
      insert_chunk(previous, rest);
    }
    grown->head = new_size | cinuse_bit;
  }
  handed_out(grown);
  return grown;
}

// Both parts come out marked in use, so either can go to free_chunk. Carving 96 bytes off a
// 160-byte chunk leaves a 64-byte rest at p + 96. The chunk behind needs no change, as its
// predecessor is still in use.
chunk* heap::carve_front(chunk* p, std::size_t nb) noexcept {
  const std::size_t size = chunk_size(p);
  chunk* rest = chunk_at(p, nb);
  p->head = nb | (p->head & pinuse_bit) | cinuse_bit;
  rest->head = (size - nb) | inuse_bits;
  return rest;
}

void heap::cut(chunk* p, std::size_t nb) noexcept { free_chunk(carve_front(p, nb)); }

// In a mapped chunk prev_foot is the distance from the start of the mapping. The result makes
// offset, chunk and the two closing words fill whole pages: with offset 0, nb 5000 and 4096-byte
// pages, 5032 rounds up to 8192 and the chunk gets 8176.
std::size_t heap::remapped_size(const chunk* p, std::size_t nb) const noexcept {
  const std::size_t offset = p->prev_foot;
  return align_up(offset + nb + 4 * word, params.page_size) - offset - 2 * word;
}

bool heap::remap_in_place(chunk* p, std::size_t nb) noexcept {
  const std::size_t offset = p->prev_foot;
  const std::size_t old_size = chunk_size(p);
  const std::size_t new_size = remapped_size(p, nb);
  if (new_size == old_size) return true;
  const std::size_t old_length = offset + old_size + 2 * word;
  const std::size_t new_length = offset + new_size + 2 * word;
  char* base = reinterpret_cast<char*>(p) - offset;
  if (new_length < old_length) expose(base + new_length, old_length - new_length);
  // Flags of 0 forbid moving the mapping, so pointers into it stay valid and growth fails when the
  // addresses behind it are taken. The counters and headers change only after success.
  if (mremap(base, old_length, new_length, 0) == MAP_FAILED) return false;
  footprint_ = footprint_ - old_length + new_length;
  if (footprint_ > max_footprint_) max_footprint_ = footprint_;
  mapped_chunk_bytes_ = mapped_chunk_bytes_ - old_size + new_size;
  p->head = new_size;
  chunk_at(p, new_size)->head = fencepost_head;
  handed_out(p);
  return true;
}

chunk* heap::allocate_aligned(std::size_t nb, std::size_t alignment) noexcept {
  // The surplus covers the longest possible lead, which is below alignment + min_chunk, so nb
  // bytes remain behind it.
  chunk* p = allocate_chunk(nb + alignment + min_chunk, true);
  if (p == nullptr) return nullptr;
  const auto address = reinterpret_cast<std::uintptr_t>(chunk_to_mem(p));
  if (address % alignment != 0) {
    const std::uintptr_t aligned = (address + alignment - 1) & ~(std::uintptr_t(alignment) - 1);
    std::size_t lead = aligned - address;
    // The skipped front must be able to stand as a free chunk. At address 4144 with alignment 64
    // the lead is 16, too short, so it becomes 80 and the memory starts at 4224.
    if (lead < min_chunk) lead += alignment;
    chunk* start = chunk_at(p, lead);
    const std::size_t size = chunk_size(p) - lead;
    if (is_mapped(p)) {
      // The front of a mapping cannot be freed separately. It is added to the offset instead, so
      // the mapping's base can still be found from the chunk.
      start->prev_foot = p->prev_foot + lead;
      start->head = size;
      mapped_chunk_bytes_ -= lead;
    } else {
      // Both headers must describe the split before free_chunk runs, since it looks at the
      // neighbour and would otherwise free the full old size.
      start->head = size | inuse_bits;
      p->head = lead | (p->head & pinuse_bit) | cinuse_bit;
      free_chunk(p);
    }
    p = start;
  }
  if (!is_mapped(p) && chunk_size(p) >= nb + min_chunk) cut(p, nb);
  handed_out(p);
  return p;
}

}  // namespace dlmalloc_detail
}  // namespace container
}  // namespace quarn
