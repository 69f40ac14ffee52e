#include <new>
#include <quarn/container/exceptions.hpp>
#include <quarn/container/pmr/block_list.hpp>

namespace quarn {
namespace container {
namespace pmr {
namespace detail {

struct block_list::header {
  header* next;
  std::size_t total;
};
constexpr std::size_t upstream_alignment = 16;

void* block_list::allocate(std::size_t usable, memory_resource& upstream) {
  static_assert(sizeof(header) == 16, "the usable area must stay 16-aligned");
  if (usable >= static_cast<std::size_t>(-1) - (sizeof(header) - 1)) throw container::bad_alloc();
  const std::size_t total = usable + sizeof(header);
  void* block = upstream.allocate(total, upstream_alignment);
  // An upstream that breaks its contract by returning null must not have a header written
  // at address zero.
  if (block == nullptr) throw std::bad_alloc();
  head_ = ::new (block) header{head_, total};
  return head_ + 1;
}

void block_list::release(memory_resource& upstream) noexcept {
  while (head_ != nullptr) {
    header* block = head_;
    head_ = block->next;
    upstream.deallocate(block, block->total, upstream_alignment);
  }
}

}  // namespace detail
}  // namespace pmr
}  // namespace container
}  // namespace quarn
