// The pool record shared by both pool resources: pool i hands out blocks of 16 << i bytes
// from chunks obtained from upstream; larger or over-aligned blocks go to upstream one by one
// and are kept on a list so that release() can return them. Used by the library only.
#ifndef QUARN_CONTAINER_PMR_POOL_RESOURCE_HPP
#define QUARN_CONTAINER_PMR_POOL_RESOURCE_HPP

#include <cstddef>
#include <quarn/container/pmr/block_list.hpp>
#include <quarn/container/pmr/memory_resource.hpp>
#include <quarn/container/pmr/pool_options.hpp>

namespace quarn {
namespace container {
namespace pmr {
namespace detail {

struct list_links {
  list_links* next;
  list_links* previous;
};

struct pool_entry;

class pool_resource {
 public:
  pool_resource(const pool_options& options, memory_resource* upstream) noexcept;
  pool_resource(const pool_resource&) = delete;
  pool_resource& operator=(const pool_resource&) = delete;
  ~pool_resource();

  void* allocate(std::size_t bytes, std::size_t alignment);
  void deallocate(void* p, std::size_t bytes, std::size_t alignment) noexcept;
  void release() noexcept;

  memory_resource* upstream_resource() const noexcept { return upstream_; }
  pool_options options() const noexcept {
    return {max_blocks_per_chunk_, largest_required_pool_block_};
  }
  std::size_t pool_count() const noexcept;
  std::size_t pool_index(std::size_t bytes) const noexcept;
  std::size_t pool_next_blocks_per_chunk(std::size_t pool_idx) const noexcept;
  std::size_t pool_cached_blocks(std::size_t pool_idx) const noexcept;
  static std::size_t pool_block(std::size_t pool_idx) noexcept;

 private:
  bool is_oversized(std::size_t bytes, std::size_t alignment) const noexcept;
  void* allocate_oversized(std::size_t bytes, std::size_t alignment);
  void deallocate_oversized(void* p) noexcept;
  void release_oversized() noexcept;
  void replenish(pool_entry& pool, std::size_t block_size);

  std::size_t max_blocks_per_chunk_;
  std::size_t largest_required_pool_block_;
  memory_resource* upstream_;
  list_links oversized_list_;
  pool_entry* pools_ = nullptr;
  std::size_t pool_count_ = 0;
};

}  // namespace detail
}  // namespace pmr
}  // namespace container
}  // namespace quarn

#endif
