/*
 * Forwards the memory resource interface to an embedded pool_resource without any locking. An
 * object shared between threads therefore needs outside synchronisation, for the queries as well
 * as for allocation. Chunks are kept for reuse until release() or destruction hands them to
 * upstream.
 */
#include <quarn/container/pmr/unsynchronized_pool_resource.hpp>

namespace quarn {
namespace container {
namespace pmr {

unsynchronized_pool_resource::unsynchronized_pool_resource(const pool_options& options,
                                                           memory_resource* upstream) noexcept
    : pool_(options, upstream) {}
unsynchronized_pool_resource::unsynchronized_pool_resource() noexcept
    : pool_(pool_options(), get_default_resource()) {}
// A null upstream is accepted, since pool_ replaces it with the default resource.
unsynchronized_pool_resource::unsynchronized_pool_resource(memory_resource* upstream) noexcept
    : pool_(pool_options(), upstream) {}
unsynchronized_pool_resource::unsynchronized_pool_resource(const pool_options& options) noexcept
    : pool_(options, get_default_resource()) {}
// The destructor of pool_ does the work: it returns chunks and oversized blocks, then the pool
// array.
unsynchronized_pool_resource::~unsynchronized_pool_resource() = default;

void unsynchronized_pool_resource::release() noexcept { pool_.release(); }

memory_resource* unsynchronized_pool_resource::upstream_resource() const noexcept {
  return pool_.upstream_resource();
}
pool_options unsynchronized_pool_resource::options() const noexcept { return pool_.options(); }
std::size_t unsynchronized_pool_resource::pool_count() const noexcept { return pool_.pool_count(); }
std::size_t unsynchronized_pool_resource::pool_index(std::size_t bytes) const noexcept {
  return pool_.pool_index(bytes);
}
std::size_t unsynchronized_pool_resource::pool_next_blocks_per_chunk(std::size_t pool_idx) const noexcept {
  return pool_.pool_next_blocks_per_chunk(pool_idx);
}
// Does not depend on the object's options and does not check the index.
std::size_t unsynchronized_pool_resource::pool_block(std::size_t pool_idx) noexcept {
  return detail::pool_resource::pool_block(pool_idx);
}
std::size_t unsynchronized_pool_resource::pool_cached_blocks(std::size_t pool_idx) const noexcept {
  return pool_.pool_cached_blocks(pool_idx);
}

void* unsynchronized_pool_resource::do_allocate(std::size_t bytes, std::size_t alignment) {
  return pool_.allocate(bytes, alignment);
}
// Size and alignment must repeat the values used for the allocation, because pool_ finds the right
// free list from them.
void unsynchronized_pool_resource::do_deallocate(void* p, std::size_t bytes, std::size_t alignment) {
  pool_.deallocate(p, bytes, alignment);
}
// Two resources with the same options and upstream still compare unequal, as each has its own free
// lists.
bool unsynchronized_pool_resource::do_is_equal(const memory_resource& other) const noexcept {
  return &other == this;
}

}  // namespace pmr
}  // namespace container
}  // namespace quarn
