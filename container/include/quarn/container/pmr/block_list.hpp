// A singly linked list of blocks obtained from an upstream resource, each behind a 16-byte
// header {next block, total size}. Part of the resources' layout; used by the library only.
#ifndef QUARN_CONTAINER_PMR_BLOCK_LIST_HPP
#define QUARN_CONTAINER_PMR_BLOCK_LIST_HPP

#include <cstddef>
#include <quarn/container/pmr/memory_resource.hpp>

namespace quarn {
namespace container {
namespace pmr {
namespace detail {

class block_list {
 public:
  // A 16-aligned area of `usable` bytes. Throws quarn::container::bad_alloc when the header
  // does not fit in a size_t, std::bad_alloc when upstream hands out nothing, and passes
  // upstream's exceptions through with the list unchanged.
  void* allocate(std::size_t usable, memory_resource& upstream);
  // Every block back to upstream; the list is empty afterwards.
  void release(memory_resource& upstream) noexcept;

 private:
  struct header;
  header* head_ = nullptr;
};

}  // namespace detail
}  // namespace pmr
}  // namespace container
}  // namespace quarn

#endif
