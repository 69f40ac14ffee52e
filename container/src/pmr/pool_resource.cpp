// Pool i hands out blocks of 16 << i bytes carved from chunks that grow from 1 block to
// max_blocks_per_chunk. Blocks that are too large, or need more than 16-byte alignment, go to
// upstream one by one behind a 32-byte header {next, previous, total size, alignment} that
// links them for release().
#include <new>
#include <quarn/container/exceptions.hpp>
#include <quarn/container/pmr/pool_resource.hpp>

#include "size_arithmetic.hpp"

namespace quarn {
namespace container {
namespace pmr {
namespace detail {

// A pool's chunks own the memory, while free_list threads through the first word of each free
// block, so free blocks need no storage of their own.
struct pool_entry {
  block_list chunks;
  void* free_list;
  std::size_t next_blocks_per_chunk;
};

namespace {

constexpr std::size_t upstream_alignment = 16;
constexpr std::size_t smallest_block = 16;
constexpr unsigned smallest_block_log2 = 4;
constexpr std::size_t largest_pool_block = 4096;
constexpr std::size_t default_max_blocks_per_chunk = 32;

// links must stay the first member, because release_oversized() casts a link pointer straight to
// the header.
struct oversized_header {
  list_links links;
  std::size_t total;
  std::size_t alignment;
};
static_assert(sizeof(oversized_header) == 32, "the caller's block must stay 16-aligned");

// Zero means no preference, and it gives the same limit of 32 as any larger request.
std::size_t normalised_max_blocks(std::size_t n) noexcept {
  return n == 0 || n >= default_max_blocks_per_chunk ? default_max_blocks_per_chunk : n;
}

// Zero or anything above 4096 gives 4096; smaller values are raised to a power of two of at least
// 16, so 100 becomes 128.
std::size_t normalised_largest_block(std::size_t n) noexcept {
  if (n == 0 || n > largest_pool_block) return largest_pool_block;
  return round_up_to_power_of_two(n < smallest_block ? smallest_block : n);
}

// Counts the powers of two from 16 up to the largest block: 4096 gives 12 - 3 = 9 pools.
std::size_t computed_pool_count(std::size_t largest_block) noexcept {
  return ceil_log2(largest_block < smallest_block ? smallest_block : largest_block) -
         (smallest_block_log2 - 1);
}

// Sizes 0 to 16 share pool 0, 17 goes to pool 1, and 100 goes to pool 3 with its 128-byte blocks.
std::size_t pool_of(std::size_t bytes) noexcept {
  return ceil_log2(bytes < smallest_block ? smallest_block : bytes) - smallest_block_log2;
}

// Room in front of the caller's block: the header, or a whole alignment step when that is
// larger, so that the block keeps its alignment.
std::size_t header_room(std::size_t alignment) noexcept {
  return alignment > sizeof(oversized_header) ? alignment : sizeof(oversized_header);
}

std::size_t upstream_alignment_for(std::size_t alignment) noexcept {
  return alignment > upstream_alignment ? alignment : upstream_alignment;
}

}  // namespace

// Calls no allocation function, so it can be noexcept; the pool array waits for the first
// allocate(). The oversized list is circular and starts out pointing at itself, so the object must
// stay at its address.
pool_resource::pool_resource(const pool_options& options, memory_resource* upstream) noexcept
    : max_blocks_per_chunk_(normalised_max_blocks(options.max_blocks_per_chunk)),
      largest_required_pool_block_(normalised_largest_block(options.largest_required_pool_block)),
      upstream_(upstream != nullptr ? upstream : get_default_resource()),
      oversized_list_{&oversized_list_, &oversized_list_} {}

pool_resource::~pool_resource() {
  // Must come before the array is freed, since it walks the pool entries to return their chunks.
  release();
  if (pools_ != nullptr) upstream_->deallocate(pools_, pool_count_ * sizeof(pool_entry), upstream_alignment);
}

bool pool_resource::is_oversized(std::size_t bytes, std::size_t alignment) const noexcept {
  return bytes > largest_required_pool_block_ || alignment > upstream_alignment;
}

void* pool_resource::allocate(std::size_t bytes, std::size_t alignment) {
  if (!is_power_of_two(alignment)) throw std::bad_alloc();
  // The array is created even when the first request turns out to be oversized.
  if (pools_ == nullptr) {
    static_assert(sizeof(pool_entry) == 24, "pool entries are three words");
    const std::size_t count = computed_pool_count(largest_required_pool_block_);
    void* array = upstream_->allocate(count * sizeof(pool_entry), upstream_alignment);
    if (array == nullptr) throw std::bad_alloc();
    pools_ = static_cast<pool_entry*>(array);
    for (std::size_t i = 0; i < count; ++i) ::new (pools_ + i) pool_entry{block_list(), nullptr, 1};
    pool_count_ = count;
  }
  if (is_oversized(bytes, alignment)) return allocate_oversized(bytes, alignment);
  const std::size_t index = pool_of(bytes);
  pool_entry& pool = pools_[index];
  // replenish() either throws or leaves at least one block on the list, so the pop below never
  // meets null.
  if (pool.free_list == nullptr) replenish(pool, pool_block(index));
  void* block = pool.free_list;
  pool.free_list = *static_cast<void**>(block);
  return block;
}

// Size and alignment must match those given to allocate(), because they alone decide between the
// oversized list and a pool, and which pool.
void pool_resource::deallocate(void* p, std::size_t bytes, std::size_t alignment) noexcept {
  if (is_oversized(bytes, alignment)) {
    deallocate_oversized(p);
    return;
  }
  pool_entry& pool = pools_[pool_of(bytes)];
  *static_cast<void**>(p) = pool.free_list;
  pool.free_list = p;
}

void* pool_resource::allocate_oversized(std::size_t bytes, std::size_t alignment) {
  const std::size_t room = header_room(alignment);
  // Rejects exactly those sizes for which adding the room would overflow.
  if (bytes >= static_cast<std::size_t>(-1) - (room - 1)) throw container::bad_alloc();
  const std::size_t total = bytes + room;
  void* block = upstream_->allocate(total, upstream_alignment_for(alignment));
  if (block == nullptr) throw std::bad_alloc();
  // The header sits directly before the caller's block, even when the room is larger. With
  // alignment 64 the room is 64 bytes, the header fills bytes 32 to 63 and the caller gets byte
  // 64.
  char* user = static_cast<char*>(block) + room;
  auto* header = ::new (user - sizeof(oversized_header))
      oversized_header{{oversized_list_.next, &oversized_list_}, total, alignment};
  // The old first element must be relinked before next is overwritten, or it could no longer be
  // reached from here.
  oversized_list_.next->previous = &header->links;
  oversized_list_.next = &header->links;
  return user;
}

void pool_resource::deallocate_oversized(void* p) noexcept {
  auto* header = reinterpret_cast<oversized_header*>(static_cast<char*>(p) - sizeof(oversized_header));
  // Unlinking comes before the upstream call because the links lie inside the memory being
  // returned.
  header->links.previous->next = header->links.next;
  header->links.next->previous = header->links.previous;
  const std::size_t alignment = header->alignment;
  // The start of the upstream block is recomputed from the stored alignment, so header_room() must
  // give the same answer here as at allocation.
  upstream_->deallocate(static_cast<char*>(p) - header_room(alignment), header->total,
                        upstream_alignment_for(alignment));
}

void pool_resource::release_oversized() noexcept {
  // Each pass ends with the first element unlinked, which is what moves the loop forward.
  while (oversized_list_.next != &oversized_list_) {
    auto* header = reinterpret_cast<oversized_header*>(oversized_list_.next);
    deallocate_oversized(header + 1);
  }
}

void pool_resource::replenish(pool_entry& pool, std::size_t block_size) {
  std::size_t n = max_blocks_per_chunk_;
  if (pool.next_blocks_per_chunk < n) n = pool.next_blocks_per_chunk;
  // Keeps the multiplication below from overflowing.
  if (static_cast<std::size_t>(-1) / block_size < n) n = static_cast<std::size_t>(-1) / block_size;
  // If this throws, the free list and the growth counter are unchanged.
  char* chunk = static_cast<char*>(pool.chunks.allocate(n * block_size, *upstream_));
  // Pushed in address order, so the highest address is handed out first.
  for (std::size_t i = 0; i < n; ++i) {
    void* block = chunk + i * block_size;
    *static_cast<void**>(block) = pool.free_list;
    pool.free_list = block;
  }
  // Doubles without passing the limit: a limit of 20 gives chunks of 1, 2, 4, 8, 16 and then 20
  // blocks.
  pool.next_blocks_per_chunk = n > max_blocks_per_chunk_ / 2 ? max_blocks_per_chunk_ : 2 * n;
}

// All blocks handed out become invalid, but the pool array is kept for reuse. Free lists are
// cleared because their nodes live in the chunks being returned.
void pool_resource::release() noexcept {
  release_oversized();
  for (std::size_t i = 0; i < pool_count_; ++i) {
    pools_[i].free_list = nullptr;
    pools_[i].chunks.release(*upstream_);
    pools_[i].next_blocks_per_chunk = 1;
  }
}

// Before the array exists, this computes the count that the first allocation will create.
std::size_t pool_resource::pool_count() const noexcept {
  return pools_ != nullptr ? pool_count_ : computed_pool_count(largest_required_pool_block_);
}

// A size too large for the pools yields the pool count, one past the last valid index: with nine
// pools, 5000 gives 9 and 4096 gives 8.
std::size_t pool_resource::pool_index(std::size_t bytes) const noexcept {
  return bytes > largest_required_pool_block_ ? pool_count() : pool_of(bytes);
}

// Answers 1, the starting value, both before the array exists and for an index out of range.
std::size_t pool_resource::pool_next_blocks_per_chunk(std::size_t pool_idx) const noexcept {
  return pools_ != nullptr && pool_idx < pool_count_ ? pools_[pool_idx].next_blocks_per_chunk : 1;
}

// Walks the whole free list, so the cost grows with the number of cached blocks.
std::size_t pool_resource::pool_cached_blocks(std::size_t pool_idx) const noexcept {
  if (pools_ == nullptr || pool_idx >= pool_count_) return 0;
  std::size_t count = 0;
  for (void* block = pools_[pool_idx].free_list; block != nullptr; block = *static_cast<void**>(block)) {
    ++count;
  }
  return count;
}

std::size_t pool_resource::pool_block(std::size_t pool_idx) noexcept {
  return smallest_block << pool_idx;
}

}  // namespace detail
}  // namespace pmr
}  // namespace container
}  // namespace quarn
