/*
 * Serves allocations by moving a pointer forward through the current buffer. When the remaining
 * space is too small, a larger buffer comes from upstream through the block list and the old
 * remainder is abandoned. Single deallocations do nothing; memory returns to upstream only in
 * release(), which the destructor also runs. A buffer supplied by the caller is used first, stays
 * the caller's property and becomes current again after release().
 */
#include <cstdint>
#include <new>
#include <quarn/container/pmr/monotonic_buffer_resource.hpp>

#include "size_arithmetic.hpp"

namespace quarn {
namespace container {
namespace pmr {

namespace {

constexpr std::size_t default_next_buffer_size = 256;
constexpr std::size_t smallest_next_buffer_size = 16;

memory_resource* upstream_or_default(memory_resource* upstream) noexcept {
  return upstream != nullptr ? upstream : get_default_resource();
}

std::size_t initial_next_buffer_size(std::size_t initial_size) noexcept {
  if (initial_size <= smallest_next_buffer_size) return smallest_next_buffer_size;
  return detail::round_up_to_power_of_two(initial_size);
}

// The result exceeds the buffer just supplied: sizes 0 and 300 both give 512, and 1000 gives 1024.
// With the top bit set, doubling would overflow, so the result saturates.
std::size_t next_buffer_size_after(std::size_t buffer_size) noexcept {
  const std::size_t base = buffer_size > default_next_buffer_size ? buffer_size : default_next_buffer_size;
  if ((base & detail::top_bit) != 0) return static_cast<std::size_t>(-1);
  return detail::floor_power_of_two(base) * 2;
}

}  // namespace

monotonic_buffer_resource::monotonic_buffer_resource(memory_resource* upstream) noexcept
    : upstream_(upstream_or_default(upstream)),
      current_buffer_(nullptr),
      current_size_(0),
      next_buffer_size_(default_next_buffer_size),
      initial_buffer_(nullptr),
      initial_size_(0) {}

monotonic_buffer_resource::monotonic_buffer_resource(std::size_t initial_size,
                                                     memory_resource* upstream) noexcept
    : upstream_(upstream_or_default(upstream)),
      current_buffer_(nullptr),
      current_size_(0),
      next_buffer_size_(initial_next_buffer_size(initial_size)),
      initial_buffer_(nullptr),
      initial_size_(0) {}

monotonic_buffer_resource::monotonic_buffer_resource(void* buffer, std::size_t size,
                                                     memory_resource* upstream) noexcept
    : upstream_(upstream_or_default(upstream)),
      current_buffer_(static_cast<char*>(buffer)),
      current_size_(size),
      next_buffer_size_(next_buffer_size_after(size)),
      initial_buffer_(static_cast<char*>(buffer)),
      initial_size_(size) {}

monotonic_buffer_resource::~monotonic_buffer_resource() { release(); }

// Every block handed out from upstream buffers becomes invalid. Growth restarts at 256 bytes,
// whichever size the constructor chose.
void monotonic_buffer_resource::release() noexcept {
  block_list_.release(*upstream_);
  current_buffer_ = initial_buffer_;
  current_size_ = initial_size_;
  next_buffer_size_ = default_next_buffer_size;
}

std::size_t monotonic_buffer_resource::remaining_storage(std::size_t alignment,
                                                         std::size_t& wasted) const noexcept {
  const auto current = reinterpret_cast<std::uintptr_t>(current_buffer_);
  // The mask works only for powers of two; other alignments take the division, so zero is not
  // allowed. Address 0x1003 with alignment 8 becomes 0x1008, which wastes 5 bytes.
  const std::uintptr_t aligned = detail::is_power_of_two(alignment)
                                     ? (current + alignment - 1) & ~std::uintptr_t(alignment - 1)
                                     : (current + alignment - 1) / alignment * alignment;
  wasted = aligned - current;
  // Padding can reach past the end of the buffer, and the unsigned subtraction would then wrap to
  // a huge size.
  return current_size_ < wasted ? 0 : current_size_ - wasted;
}

std::size_t monotonic_buffer_resource::remaining_storage(std::size_t alignment) const noexcept {
  std::size_t wasted = 0;
  return remaining_storage(alignment, wasted);
}

// Makes no check of its own: current_size_ would wrap if padding plus bytes exceeded it.
void* monotonic_buffer_resource::allocate_from_current(std::size_t padding_bytes,
                                                       std::size_t bytes) noexcept {
  char* result = current_buffer_ + padding_bytes;
  current_buffer_ += padding_bytes + bytes;
  current_size_ -= padding_bytes + bytes;
  return result;
}

void monotonic_buffer_resource::increase_next_buffer() noexcept {
  next_buffer_size_ = (next_buffer_size_ & detail::top_bit) != 0 ? static_cast<std::size_t>(-1)
                                                                 : next_buffer_size_ * 2;
}

void monotonic_buffer_resource::increase_next_buffer_at_least_to(std::size_t minimum) noexcept {
  if (next_buffer_size_ < minimum) next_buffer_size_ = detail::round_up_to_power_of_two(minimum);
}

void* monotonic_buffer_resource::do_allocate(std::size_t bytes, std::size_t alignment) {
  if (alignment > max_align || !detail::is_power_of_two(alignment)) throw std::bad_alloc();
  std::size_t gap = 0;
  if (remaining_storage(alignment, gap) < bytes) {
    // With a next size of 256, a request for 1000 bytes raises it to 1024, takes that buffer and
    // leaves 2048 for the next one. If upstream throws, the current buffer is untouched, because
    // the pointer is assigned only after the call returns.
    increase_next_buffer_at_least_to(bytes);
    current_buffer_ = static_cast<char*>(block_list_.allocate(next_buffer_size_, *upstream_));
    current_size_ = next_buffer_size_;
    increase_next_buffer();
    // The gap was measured in the old buffer. The new one starts 16-aligned behind its block
    // header, so this relies on max_align being no larger than that.
    gap = 0;
  }
  return allocate_from_current(gap, bytes);
}

void monotonic_buffer_resource::do_deallocate(void*, std::size_t, std::size_t) {}

bool monotonic_buffer_resource::do_is_equal(const memory_resource& other) const noexcept {
  return &other == this;
}

}  // namespace pmr
}  // namespace container
}  // namespace quarn
