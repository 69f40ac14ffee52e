// An allocator that hands every request to a memory resource, so one container type can draw
// from an arena, a pool or the heap as its owner decides.
//
//   quarn::container::pmr::monotonic_buffer_resource arena;
//   std::vector<int, quarn::container::pmr::polymorphic_allocator<int>> v(&arena);
//   v.push_back(1);   // from the arena
#ifndef QUARN_CONTAINER_PMR_POLYMORPHIC_ALLOCATOR_HPP
#define QUARN_CONTAINER_PMR_POLYMORPHIC_ALLOCATOR_HPP

#include <cstddef>
#include <limits>
#include <memory>
#include <new>
#include <quarn/container/pmr/memory_resource.hpp>
#include <utility>

namespace quarn {
namespace container {
namespace pmr {

template <class T>
class polymorphic_allocator {
 public:
  using value_type = T;

  // Uses get_default_resource() as it is at construction.
  polymorphic_allocator() noexcept : resource_(get_default_resource()) {}
  // A null resource means get_default_resource().
  polymorphic_allocator(memory_resource* r) noexcept  // NOLINT: implicit like the standard's
      : resource_(r != nullptr ? r : get_default_resource()) {}
  // A std::pmr resource does not compile: it needs resource_from_std around it.
  template <class R, detail::if_foreign_resource<R> = 0>
  polymorphic_allocator(R*) noexcept : resource_(nullptr) {  // NOLINT: catches the implicit use
    detail::reject_foreign_resource<R>();
  }
  template <class U>
  polymorphic_allocator(const polymorphic_allocator<U>& other) noexcept
      : resource_(other.resource()) {}
  polymorphic_allocator& operator=(const polymorphic_allocator&) = delete;
  polymorphic_allocator(const polymorphic_allocator&) = default;

  // Throws std::bad_array_new_length when n * sizeof(T) does not fit in a size_t.
  T* allocate(std::size_t n) {
    if (n > std::numeric_limits<std::size_t>::max() / sizeof(T)) throw std::bad_array_new_length();
    return static_cast<T*>(resource_->allocate(n * sizeof(T), alignof(T)));
  }
  void deallocate(T* p, std::size_t n) noexcept {
    resource_->deallocate(p, n * sizeof(T), alignof(T));
  }

  // Builds U at p, handing this allocator on to U when U takes one (uses-allocator
  // construction), so elements of a container draw from the same resource.
  template <class U, class... Args>
  void construct(U* p, Args&&... args) {
    if constexpr (std::uses_allocator<U, polymorphic_allocator>::value &&
                  std::is_constructible<U, std::allocator_arg_t, const polymorphic_allocator&,
                                        Args...>::value) {
      ::new (static_cast<void*>(p)) U(std::allocator_arg, *this, std::forward<Args>(args)...);
    } else if constexpr (std::uses_allocator<U, polymorphic_allocator>::value &&
                         std::is_constructible<U, Args..., const polymorphic_allocator&>::value) {
      ::new (static_cast<void*>(p)) U(std::forward<Args>(args)..., *this);
    } else {
      ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
  }
  // Pairs pass the allocator to both members.
  template <class A, class B, class... X, class... Y>
  void construct(std::pair<A, B>* p, std::piecewise_construct_t, std::tuple<X...> x,
                 std::tuple<Y...> y) {
    ::new (static_cast<void*>(p)) std::pair<A, B>(
        std::piecewise_construct, member_arguments<A>(std::move(x)),
        member_arguments<B>(std::move(y)));
  }
  template <class A, class B>
  void construct(std::pair<A, B>* p) {
    construct(p, std::piecewise_construct, std::tuple<>(), std::tuple<>());
  }
  template <class A, class B, class U, class V>
  void construct(std::pair<A, B>* p, U&& u, V&& v) {
    construct(p, std::piecewise_construct, std::forward_as_tuple(std::forward<U>(u)),
              std::forward_as_tuple(std::forward<V>(v)));
  }
  template <class A, class B, class U, class V>
  void construct(std::pair<A, B>* p, const std::pair<U, V>& pair) {
    construct(p, std::piecewise_construct, std::forward_as_tuple(pair.first),
              std::forward_as_tuple(pair.second));
  }
  template <class A, class B, class U, class V>
  void construct(std::pair<A, B>* p, std::pair<U, V>&& pair) {
    construct(p, std::piecewise_construct, std::forward_as_tuple(std::move(pair.first)),
              std::forward_as_tuple(std::move(pair.second)));
  }

  // A copied container gets the default resource, not this one.
  polymorphic_allocator select_on_container_copy_construction() const noexcept {
    return polymorphic_allocator();
  }
  memory_resource* resource() const noexcept { return resource_; }

 private:
  template <class U, class... Args>
  auto member_arguments(std::tuple<Args...>&& args) const {
    if constexpr (std::uses_allocator<U, polymorphic_allocator>::value &&
                  std::is_constructible<U, std::allocator_arg_t, const polymorphic_allocator&,
                                        Args...>::value) {
      return std::tuple_cat(std::tuple<std::allocator_arg_t, const polymorphic_allocator&>(
                                std::allocator_arg, *this),
                            std::move(args));
    } else if constexpr (std::uses_allocator<U, polymorphic_allocator>::value &&
                         std::is_constructible<U, Args..., const polymorphic_allocator&>::value) {
      return std::tuple_cat(std::move(args), std::tuple<const polymorphic_allocator&>(*this));
    } else {
      return std::move(args);
    }
  }

  memory_resource* resource_;
};

template <class T, class U>
bool operator==(const polymorphic_allocator<T>& a, const polymorphic_allocator<U>& b) noexcept {
  return *a.resource() == *b.resource();
}
template <class T, class U>
bool operator!=(const polymorphic_allocator<T>& a, const polymorphic_allocator<U>& b) noexcept {
  return !(a == b);
}

}  // namespace pmr
}  // namespace container
}  // namespace quarn

#endif
