// The abstract memory resource, its two stateless singletons and the process-wide default.
//
//   quarn::container::pmr::memory_resource* r = quarn::container::pmr::get_default_resource();
//   void* p = r->allocate(64, 16);
//   r->deallocate(p, 64, 16);
#ifndef QUARN_CONTAINER_PMR_MEMORY_RESOURCE_HPP
#define QUARN_CONTAINER_PMR_MEMORY_RESOURCE_HPP

#include <cstddef>
#include <quarn/container/visibility.hpp>
#include <type_traits>
#include <utility>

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

namespace detail {

// A memory resource of another family, such as the standard library's std::pmr ones: it
// allocates and compares like one, but is no quarn memory_resource.
template <class R, class = void>
struct is_foreign_resource : std::false_type {};
template <class R>
struct is_foreign_resource<
    R, std::void_t<decltype(std::declval<R&>().allocate(std::size_t(), std::size_t())),
                   decltype(std::declval<const R&>().is_equal(std::declval<const R&>()))>>
    : std::bool_constant<!std::is_convertible<R*, memory_resource*>::value> {};

template <class R>
using if_foreign_resource = std::enable_if_t<is_foreign_resource<R>::value, int>;

// Called by the overloads that catch a foreign resource passed where a quarn one belongs: the
// compilation stops here with what to write instead.
template <class R>
void reject_foreign_resource() {
  static_assert(!is_foreign_resource<R>::value,
                "this takes a quarn::container::pmr::memory_resource*: wrap a "
                "std::pmr::memory_resource in quarn::container::pmr::resource_from_std "
                "(<quarn/container/pmr/std_interop.hpp>) and pass the wrapper's address");
}

}  // namespace detail

// Global operator new and delete (the aligned forms above 16 bytes of alignment).
QUARN_CONTAINER_DECL memory_resource* new_delete_resource() noexcept;
// Throws std::bad_alloc on every allocation; deallocation does nothing.
QUARN_CONTAINER_DECL memory_resource* null_memory_resource() noexcept;
// The process-wide default, initially new_delete_resource(). Thread-safe.
QUARN_CONTAINER_DECL memory_resource* get_default_resource() noexcept;
// Installs r (null means new_delete_resource()) and returns the previous default.
QUARN_CONTAINER_DECL memory_resource* set_default_resource(memory_resource* r) noexcept;
template <class R, detail::if_foreign_resource<R> = 0>
memory_resource* set_default_resource(R*) noexcept {
  detail::reject_foreign_resource<R>();
  return nullptr;
}

}  // namespace pmr
}  // namespace container
}  // namespace quarn

#endif
