// A standard allocator over the extended allocator (dlmalloc_*), with what the standard
// interface cannot say: allocation of "at least n, preferably more" and growing or shrinking a
// block in place. All instances are interchangeable.
//
//   quarn::container::adaptive_allocator<int> a;
//   auto r = a.allocate_at_least(100);        // r.count >= 100 elements at r.ptr
//   std::size_t got = 0;
//   if (a.expand_in_place(r.ptr, 150, 400, got)) { /* r.ptr now holds `got` elements */ }
//   a.deallocate(r.ptr, got);
#ifndef QUARN_CONTAINER_ADAPTIVE_ALLOCATOR_HPP
#define QUARN_CONTAINER_ADAPTIVE_ALLOCATOR_HPP

#include <cstddef>
#include <limits>
#include <new>
#include <type_traits>
#include <quarn/container/dlmalloc.hpp>

namespace quarn {
namespace container {

template <class Pointer>
struct allocation_result {
  Pointer ptr;
  std::size_t count;
};

template <class T>
class adaptive_allocator {
 public:
  using value_type = T;
  using is_always_equal = std::true_type;

  adaptive_allocator() noexcept = default;
  template <class U>
  adaptive_allocator(const adaptive_allocator<U>&) noexcept {}

  // Throws std::bad_alloc when the heap cannot serve n elements.
  T* allocate(std::size_t n) { return allocate_at_least(n).ptr; }

  // At least n elements; count tells how many fit in the block actually received.
  allocation_result<T*> allocate_at_least(std::size_t n) {
    if (n > std::numeric_limits<std::size_t>::max() / sizeof(T)) throw std::bad_alloc();
    void* p;
    std::size_t received = 0;
    if (alignof(T) > alignof(std::max_align_t)) {
      p = dlmalloc_memalign(n * sizeof(T), alignof(T));
      received = p != nullptr ? dlmalloc_size(p) : 0;
    } else {
      p = dlmalloc_alloc(n * sizeof(T), n * sizeof(T), &received).first;
    }
    if (p == nullptr) throw std::bad_alloc();
    return {static_cast<T*>(p), received / sizeof(T)};
  }

  void deallocate(T* p, std::size_t) noexcept { dlmalloc_free(p); }

  // Grows the block at p in place (its elements stay where they are) to hold from min_count up
  // to preferred_count elements; on success received_count is the new capacity.
  bool expand_in_place(T* p, std::size_t min_count, std::size_t preferred_count,
                       std::size_t& received_count) noexcept {
    const std::size_t limit = std::numeric_limits<std::size_t>::max() / sizeof(T);
    if (min_count > limit) return false;
    if (preferred_count > limit) preferred_count = limit;
    std::size_t received = 0;
    const command_result r = dlmalloc_allocation_command(cmd_expand_forward, sizeof(T), 1,
                                                         min_count * sizeof(T),
                                                         preferred_count * sizeof(T), &received, p);
    if (r.first == nullptr) return false;
    received_count = received / sizeof(T);
    return true;
  }

  // Gives back the end of the block at p so that it holds about `count` elements; on success
  // received_count is the new capacity (at least count).
  bool shrink_in_place(T* p, std::size_t count, std::size_t& received_count) noexcept {
    if (count > std::numeric_limits<std::size_t>::max() / sizeof(T)) return false;
    std::size_t received = 0;
    if (!dlmalloc_shrink(p, count * sizeof(T), dlmalloc_size(p), &received, 1)) return false;
    received_count = received / sizeof(T);
    return true;
  }
};

template <class T, class U>
bool operator==(const adaptive_allocator<T>&, const adaptive_allocator<U>&) noexcept {
  return true;
}
template <class T, class U>
bool operator!=(const adaptive_allocator<T>&, const adaptive_allocator<U>&) noexcept {
  return false;
}

}  // namespace container
}  // namespace quarn

#endif
