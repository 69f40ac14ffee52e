// Pools of blocks of 16, 32, ... bytes for one thread at a time. Freed blocks are kept for reuse
// and go back to upstream only at release() or destruction.
//
//   quarn::container::pmr::unsynchronized_pool_resource pools({8, 1024});
//   void* p = pools.allocate(24);   // from the 32-byte pool
#ifndef QUARN_CONTAINER_PMR_UNSYNCHRONIZED_POOL_RESOURCE_HPP
#define QUARN_CONTAINER_PMR_UNSYNCHRONIZED_POOL_RESOURCE_HPP

#include <cstddef>
#include <quarn/container/pmr/memory_resource.hpp>
#include <quarn/container/pmr/pool_options.hpp>
#include <quarn/container/pmr/pool_resource.hpp>

namespace quarn {
namespace container {
namespace pmr {

class QUARN_CONTAINER_DECL unsynchronized_pool_resource : public memory_resource {
 public:
  // A null upstream means get_default_resource().
  unsynchronized_pool_resource(const pool_options& options, memory_resource* upstream) noexcept;
  unsynchronized_pool_resource() noexcept;
  explicit unsynchronized_pool_resource(memory_resource* upstream) noexcept;
  explicit unsynchronized_pool_resource(const pool_options& options) noexcept;
  // A std::pmr upstream does not compile: it needs resource_from_std around it.
  template <class R, detail::if_foreign_resource<R> = 0>
  unsynchronized_pool_resource(const pool_options&, R*) noexcept : unsynchronized_pool_resource() {
    detail::reject_foreign_resource<R>();
  }
  template <class R, detail::if_foreign_resource<R> = 0>
  explicit unsynchronized_pool_resource(R*) noexcept : unsynchronized_pool_resource() {
    detail::reject_foreign_resource<R>();
  }
  unsynchronized_pool_resource(const unsynchronized_pool_resource&) = delete;
  unsynchronized_pool_resource& operator=(const unsynchronized_pool_resource&) = delete;
  ~unsynchronized_pool_resource() override;

  // Returns every chunk and every large block to upstream; the pools stay, empty.
  void release() noexcept;

  memory_resource* upstream_resource() const noexcept;
  // The normalised options.
  pool_options options() const noexcept;
  std::size_t pool_count() const noexcept;
  // The pool serving blocks of `bytes`, or pool_count() when they bypass the pools.
  std::size_t pool_index(std::size_t bytes) const noexcept;
  // Blocks the next chunk of pool `pool_idx` will hold.
  std::size_t pool_next_blocks_per_chunk(std::size_t pool_idx) const noexcept;
  // Block size of pool `pool_idx`: 16 << pool_idx.
  static std::size_t pool_block(std::size_t pool_idx) noexcept;
  // Free blocks waiting in pool `pool_idx`.
  std::size_t pool_cached_blocks(std::size_t pool_idx) const noexcept;

 private:
  void* do_allocate(std::size_t bytes, std::size_t alignment) override;
  void do_deallocate(void* p, std::size_t bytes, std::size_t alignment) override;
  bool do_is_equal(const memory_resource& other) const noexcept override;

  detail::pool_resource pool_;
};

}  // namespace pmr
}  // namespace container
}  // namespace quarn

#endif
