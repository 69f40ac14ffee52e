/*
 * Turns byte requests into chunk sizes, leaves the work to the heap and keeps one running total of
 * chunk bytes in use. Request sizes are refused at max_request or capped just below it, because
 * request_size is only defined under that limit. The resizing functions note the chunk's size
 * before the change and book the difference afterwards, so a refused request leaves the total
 * alone. Chunks with a mapping of their own are resized by remapping; the others grow into
 * adjacent room or have their tail cut off.
 */
#include "allocator_core.hpp"

#include <cerrno>

#include "heap.hpp"

namespace quarn {
namespace container {
namespace dlmalloc_detail {

// Sums whole chunk sizes, header and rounding included: with 8-byte words a 100-byte request needs
// (100 + 8 + 15) & ~15 = 112 bytes and adds at least that.
std::size_t in_use_total = 0;

namespace {

void count_up(std::size_t n) noexcept { in_use_total += n; }
void count_down(std::size_t n) noexcept { in_use_total -= n; }

// Backward expansion moves the start by multiples of this, so that objects of object_size
// bytes keep their places relative to the block's end and chunks stay 16-aligned; 0 when no
// such step fits in a request.
std::size_t backward_step(std::size_t object_size) noexcept {
  // The upper bound keeps the product at the end from overflowing, as it is at most object_size *
  // 16.
  if (object_size == 0 || object_size >= max_request / chunk_align) return 0;
  if (object_size % chunk_align == 0) return object_size;
  std::size_t a = object_size;
  std::size_t b = chunk_align;
  // Euclid's algorithm leaves the greatest common divisor in a, which makes the result the least
  // common multiple: for 24 and 16, a ends at 8 and the step is 24 / 8 * 16 = 48.
  while (b != 0) {
    const std::size_t r = a % b;
    a = b;
    b = r;
  }
  return object_size / a * chunk_align;
}

void* expand_mapped(chunk* p, std::size_t min_nb, std::size_t pref_nb, std::size_t* received) noexcept {
  heap& h = the_heap();
  const std::size_t old_size = chunk_size(p);
  // The minimum is tried only after the preferred size has failed; when both fail, nothing has
  // been counted.
  if (!h.remap_in_place(p, pref_nb) && !h.remap_in_place(p, min_nb)) return nullptr;
  count_up(chunk_size(p) - old_size);
  *received = usable_size(p);
  return chunk_to_mem(p);
}

}  // namespace

chunk* allocate_counted(std::size_t bytes, std::size_t alignment) noexcept {
  if (bytes >= max_request) {
    errno = ENOMEM;
    return nullptr;
  }
  // Zero needs its own test, since 0 & (0 - 1) is 0 and would pass for a power of two.
  if (alignment == 0 || (alignment & (alignment - 1)) != 0) {
    errno = EINVAL;
    return nullptr;
  }
  if (alignment <= chunk_align) return allocate_counted(bytes);
  if (alignment >= max_request - request_size(bytes) - min_chunk) {
    errno = ENOMEM;
    return nullptr;
  }
  chunk* p = the_heap().allocate_aligned(request_size(bytes), alignment);
  if (p == nullptr) {
    errno = ENOMEM;
    return nullptr;
  }
  count_up(chunk_size(p));
  return p;
}

void* expand_counted(void* mem, unsigned command, std::size_t object_size, std::size_t min_bytes,
                     std::size_t pref_bytes, std::size_t* received) noexcept {
  heap& h = the_heap();
  chunk* p = mem_to_chunk(mem);
  h.check_in_use(p);
  if (usable_size(p) >= pref_bytes) {
    *received = usable_size(p);
    return mem;
  }
  if (min_bytes >= max_request) return nullptr;
  const std::size_t min_nb = request_size(min_bytes);
  const std::size_t pref_nb = request_size(pref_bytes < max_request ? pref_bytes : max_request - 1);
  const bool forward = (command & cmd_expand_forward) != 0;
  const bool backward = (command & cmd_expand_backward) != 0;
  if (is_mapped(p)) return forward ? expand_mapped(p, min_nb, pref_nb, received) : nullptr;

  const std::size_t size = chunk_size(p);
  const std::size_t ahead = forward ? h.forward_room(p) : 0;
  // Forward growth alone will do when it reaches the preferred size, or just the minimum if the
  // start may not move.
  if (forward && size + ahead >= min_nb && (size + ahead >= pref_nb || !backward)) {
    h.grow_forward(p, min_nb, pref_nb);
    count_up(chunk_size(p) - size);
    *received = usable_size(p);
    return mem;
  }
  if (!backward) return nullptr;
  const std::size_t step = backward_step(object_size);
  if (step == 0) return nullptr;
  // Cannot wrap while min_bytes <= pref_bytes: had size + ahead reached pref_nb, the forward
  // branch would have returned.
  const std::size_t missing = pref_nb - size - ahead;
  const std::size_t lead = h.backward_room(p, step, missing);
  // Neither grow call has run yet, so giving up here leaves the block as it was.
  if (size + ahead + lead < min_nb) return nullptr;
  // Both ways: forward only for what the move backwards leaves missing.
  if (lead < pref_nb - size && ahead != 0) {
    // With size 64, ahead 32, pref_nb 160 and lead 80, 16 bytes are still missing and only those
    // are taken from the 32 ahead.
    const std::size_t forward_part = pref_nb - size - lead < ahead ? pref_nb - size - lead : ahead;
    h.grow_forward(p, size + forward_part, size + forward_part);
  }
  if (lead != 0) p = h.grow_backward(p, lead);
  count_up(chunk_size(p) - size);
  *received = usable_size(p);
  return chunk_to_mem(p);
}

bool grow_counted(chunk* p, std::size_t min, std::size_t max, std::size_t* received) noexcept {
  heap& h = the_heap();
  h.check_in_use(p);
  if (min > max || min >= max_request) return false;
  const std::size_t min_nb = request_size(min);
  const std::size_t max_nb = request_size(max < max_request ? max : max_request - 1);
  const std::size_t size = chunk_size(p);
  bool grown;
  if (is_mapped(p)) {
    // A mapping that already holds min bytes counts as grown without being touched; the total then
    // changes by zero.
    grown = usable_size(p) >= min || h.remap_in_place(p, max_nb) || h.remap_in_place(p, min_nb);
  } else {
    grown = h.grow_forward(p, min_nb, max_nb);
  }
  if (!grown) return false;
  count_up(chunk_size(p) - size);
  if (received != nullptr) *received = usable_size(p);
  return true;
}

bool shrink_counted(chunk* p, std::size_t min, std::size_t max, std::size_t* received,
                    bool commit) noexcept {
  heap& h = the_heap();
  h.check_in_use(p);
  std::size_t ignored = 0;
  if (received == nullptr) received = &ignored;
  *received = usable_size(p);
  if (min >= max_request || max >= max_request) {
    errno = ENOMEM;
    return false;
  }
  // Even the smallest chunk serves min_request (23) bytes, so a smaller min is raised to that and
  // a max below it is refused.
  const std::size_t least = min > min_request ? min : min_request;
  if (max < least) return false;
  const std::size_t nb = request_size(least);
  const std::size_t size = chunk_size(p);
  if (size < nb) return false;
  if (!is_mapped(p)) {
    // The tail must be able to stand as a chunk of its own: cutting 144 bytes to 128 would leave
    // 16, less than min_chunk.
    if (size - nb < min_chunk) return false;
    if (commit) {
      h.cut(p, nb);
      count_down(size - nb);
      *received = usable_size(p);
    } else {
      *received = nb - chunk_overhead;
    }
    return true;
  }
  // A mapping is only worth resizing when it sheds more than two granularity units, and it
  // never becomes smaller than a large chunk.
  if (request_size(max) < min_large) return false;
  const std::size_t target = nb > min_large ? nb : min_large;
  const std::size_t new_size = h.remapped_size(p, target);
  // The first test also protects the subtraction in the second from wrapping.
  if (new_size >= size || size - new_size <= 2 * h.params.granularity) return false;
  if (commit) {
    if (!h.remap_in_place(p, target)) return false;
    // Relies on remap_in_place arriving at the size that remapped_size predicted.
    count_down(size - new_size);
  }
  *received = new_size - mapped_overhead;
  return true;
}

}  // namespace dlmalloc_detail
}  // namespace container
}  // namespace quarn
