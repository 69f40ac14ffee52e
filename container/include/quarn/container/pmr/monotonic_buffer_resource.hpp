// A bump allocator: allocation moves a pointer through the current buffer, deallocation does
// nothing, and everything goes back to upstream at release() or destruction. Each new buffer
// from upstream is twice as large as the one before.
//
//   char stack[1024];
//   quarn::container::pmr::monotonic_buffer_resource arena(stack, sizeof stack);
//   void* p = arena.allocate(100, 8);   // from `stack` first, then from upstream
#ifndef QUARN_CONTAINER_PMR_MONOTONIC_BUFFER_RESOURCE_HPP
#define QUARN_CONTAINER_PMR_MONOTONIC_BUFFER_RESOURCE_HPP

#include <cstddef>
#include <quarn/container/pmr/block_list.hpp>
#include <quarn/container/pmr/memory_resource.hpp>

namespace quarn {
namespace container {
namespace pmr {

class QUARN_CONTAINER_DECL monotonic_buffer_resource : public memory_resource {
 public:
  // A null upstream means get_default_resource(). The first buffer has 256 bytes.
  explicit monotonic_buffer_resource(memory_resource* upstream = nullptr) noexcept;
  // The first buffer has initial_size bytes rounded up to a power of two (at least 16).
  explicit monotonic_buffer_resource(std::size_t initial_size,
                                     memory_resource* upstream = nullptr) noexcept;
  // Serves from [buffer, buffer + size) first; the caller keeps the buffer alive.
  monotonic_buffer_resource(void* buffer, std::size_t size,
                            memory_resource* upstream = nullptr) noexcept;
  // A std::pmr upstream does not compile: it needs resource_from_std around it.
  template <class R, detail::if_foreign_resource<R> = 0>
  explicit monotonic_buffer_resource(R*) noexcept : monotonic_buffer_resource() {
    detail::reject_foreign_resource<R>();
  }
  template <class R, detail::if_foreign_resource<R> = 0>
  monotonic_buffer_resource(std::size_t, R*) noexcept : monotonic_buffer_resource() {
    detail::reject_foreign_resource<R>();
  }
  template <class R, detail::if_foreign_resource<R> = 0>
  monotonic_buffer_resource(void*, std::size_t, R*) noexcept : monotonic_buffer_resource() {
    detail::reject_foreign_resource<R>();
  }
  monotonic_buffer_resource(const monotonic_buffer_resource&) = delete;
  monotonic_buffer_resource& operator=(const monotonic_buffer_resource&) = delete;
  ~monotonic_buffer_resource() override;

  // Returns every buffer to upstream and starts again from the initial buffer.
  void release() noexcept;

  memory_resource* upstream_resource() const noexcept { return upstream_; }
  const void* current_buffer() const noexcept { return current_buffer_; }
  std::size_t next_buffer_size() const noexcept { return next_buffer_size_; }
  // Bytes left in the current buffer after aligning it; `wasted` receives the alignment gap.
  std::size_t remaining_storage(std::size_t alignment, std::size_t& wasted) const noexcept;
  std::size_t remaining_storage(std::size_t alignment = 1) const noexcept;

 protected:
  // Unchecked steps of an allocation, for resources built on this one: the caller keeps
  // padding_bytes + bytes within the current buffer.
  void* allocate_from_current(std::size_t padding_bytes, std::size_t bytes) noexcept;
  void increase_next_buffer() noexcept;
  void increase_next_buffer_at_least_to(std::size_t minimum) noexcept;

 private:
  void* do_allocate(std::size_t bytes, std::size_t alignment) override;
  void do_deallocate(void* p, std::size_t bytes, std::size_t alignment) override;
  bool do_is_equal(const memory_resource& other) const noexcept override;

  detail::block_list block_list_;
  memory_resource* upstream_;
  char* current_buffer_;
  std::size_t current_size_;
  std::size_t next_buffer_size_;
  char* initial_buffer_;
  std::size_t initial_size_;
};

}  // namespace pmr
}  // namespace container
}  // namespace quarn

#endif
