// Bridges to the standard library's <memory_resource>, so that a quarn resource can serve a
// std::pmr container and a std::pmr resource can serve a quarn one. An adaptor borrows the
// resource it wraps; two adaptors compare equal when the wrapped resources do.
//
//   quarn::container::pmr::unsynchronized_pool_resource pools;
//   quarn::container::pmr::std_resource_adaptor bridge(&pools);
//   std::pmr::vector<int> v(&bridge);                       // std container, quarn pools
//
//   std::pmr::monotonic_buffer_resource std_arena;
//   quarn::container::pmr::resource_from_std back(&std_arena);
//   quarn::container::pmr::vector<int> w(&back);            // quarn container, std arena
#ifndef QUARN_CONTAINER_PMR_STD_INTEROP_HPP
#define QUARN_CONTAINER_PMR_STD_INTEROP_HPP

#include <memory_resource>
#include <quarn/container/pmr/memory_resource.hpp>

namespace quarn {
namespace container {
namespace pmr {

// A std::pmr::memory_resource that forwards to a quarn memory_resource.
class std_resource_adaptor final : public std::pmr::memory_resource {
 public:
  explicit std_resource_adaptor(pmr::memory_resource* resource) noexcept : resource_(resource) {}
  pmr::memory_resource* resource() const noexcept { return resource_; }

 private:
  void* do_allocate(std::size_t bytes, std::size_t alignment) override {
    return resource_->allocate(bytes, alignment);
  }
  void do_deallocate(void* p, std::size_t bytes, std::size_t alignment) override {
    resource_->deallocate(p, bytes, alignment);
  }
  bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override {
    const auto* same = dynamic_cast<const std_resource_adaptor*>(&other);
    return same != nullptr && *same->resource_ == *resource_;
  }

  pmr::memory_resource* resource_;
};

// A quarn memory_resource that forwards to a std::pmr::memory_resource.
class resource_from_std final : public pmr::memory_resource {
 public:
  explicit resource_from_std(std::pmr::memory_resource* resource) noexcept : resource_(resource) {}
  std::pmr::memory_resource* resource() const noexcept { return resource_; }

 private:
  void* do_allocate(std::size_t bytes, std::size_t alignment) override {
    return resource_->allocate(bytes, alignment);
  }
  void do_deallocate(void* p, std::size_t bytes, std::size_t alignment) override {
    resource_->deallocate(p, bytes, alignment);
  }
  bool do_is_equal(const pmr::memory_resource& other) const noexcept override {
    const auto* same = dynamic_cast<const resource_from_std*>(&other);
    return same != nullptr && same->resource_->is_equal(*resource_);
  }

  std::pmr::memory_resource* resource_;
};

}  // namespace pmr
}  // namespace container
}  // namespace quarn

#endif
