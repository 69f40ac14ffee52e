// The abstract memory resource, its two stateless singletons and the process-wide default.
//
//   quarn::container::pmr::memory_resource* r = quarn::container::pmr::get_default_resource();
//   void* p = r->allocate(64, 16);
//   r->deallocate(p, 64, 16);
#ifndef QUARN_CONTAINER_PMR_MEMORY_RESOURCE_HPP
#define QUARN_CONTAINER_PMR_MEMORY_RESOURCE_HPP

#include <cstddef>
#include <quarn/container/visibility.hpp>

namespace quarn {
namespace container {
namespace pmr {

class QUARN_CONTAINER_DECL memory_resource {
 public:
  static constexpr std::size_t max_align = alignof(std::max_align_t);

  virtual ~memory_resource();

  // Memory for `bytes` bytes aligned to `alignment` (a power of two), or an exception.
  void* allocate(std::size_t bytes, std::size_t alignment = max_align) {
    return do_allocate(bytes, alignment);
  }
  // Gives back what allocate(bytes, alignment) returned, with the same arguments.
  void deallocate(void* p, std::size_t bytes, std::size_t alignment = max_align) {
    do_deallocate(p, bytes, alignment);
  }
  // Whether memory from one of the two resources can be given back to the other.
  bool is_equal(const memory_resource& other) const noexcept { return do_is_equal(other); }

 private:
  virtual void* do_allocate(std::size_t bytes, std::size_t alignment) = 0;
  virtual void do_deallocate(void* p, std::size_t bytes, std::size_t alignment) = 0;
  virtual bool do_is_equal(const memory_resource& other) const noexcept = 0;
};

inline bool operator==(const memory_resource& a, const memory_resource& b) noexcept {
  return &a == &b || a.is_equal(b);
}
inline bool operator!=(const memory_resource& a, const memory_resource& b) noexcept {
  return !(a == b);
}

// Global operator new and delete (the aligned forms above 16 bytes of alignment).
QUARN_CONTAINER_DECL memory_resource* new_delete_resource() noexcept;
// Throws std::bad_alloc on every allocation; deallocation does nothing.
QUARN_CONTAINER_DECL memory_resource* null_memory_resource() noexcept;
// The process-wide default, initially new_delete_resource(). Thread-safe.
QUARN_CONTAINER_DECL memory_resource* get_default_resource() noexcept;
// Installs r (null means new_delete_resource()) and returns the previous default.
QUARN_CONTAINER_DECL memory_resource* set_default_resource(memory_resource* r) noexcept;

}  // namespace pmr
}  // namespace container
}  // namespace quarn

#endif
