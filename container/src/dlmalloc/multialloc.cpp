// Many nodes or arrays in one call: each block from the heap is cut into in-use chunks that
// are appended to the caller's chain. Blocks come from the heap only, never from a mapping of
// their own, so that every node can later be freed on its own.
#include <limits>

#include "allocator_core.hpp"
#include "heap.hpp"

namespace quarn {
namespace container {
namespace dlmalloc_detail {

namespace {

constexpr std::size_t all_contiguous = std::numeric_limits<std::size_t>::max();
constexpr std::size_t default_block_bytes = 4096;

// Where the chain stood before this call, to undo it on failure.
class chain_appender {
 public:
  explicit chain_appender(quarn_cont_memchain_impl& chain) noexcept
      : chain_(chain), start_link_(chain.last_link), start_count_(chain.node_count) {}

  void append(chunk* p) noexcept {
    void* node = chunk_to_mem(p);
    *static_cast<void**>(node) = nullptr;
    *static_cast<void**>(chain_.last_link) = node;
    chain_.last_link = node;
    ++chain_.node_count;
  }

  // Cuts block into chunks of the given sizes (the last one keeps the rest) and appends them.
  template <class SizeOf>
  void append_block(chunk* block, std::size_t count, SizeOf size_of) noexcept {
    in_use_counter() += chunk_size(block);
    for (std::size_t i = 0; i + 1 < count; ++i) {
      chunk* rest = heap::carve_front(block, size_of(i));
      append(block);
      block = rest;
    }
    append(block);
  }

  bool fail() noexcept {
    void* node = *static_cast<void**>(start_link_);
    while (node != nullptr) {
      void* next = *static_cast<void**>(node);
      free_counted(mem_to_chunk(node));
      node = next;
    }
    *static_cast<void**>(start_link_) = nullptr;
    chain_.last_link = start_link_;
    chain_.node_count = start_count_;
    return false;
  }

 private:
  quarn_cont_memchain_impl& chain_;
  void* start_link_;
  std::size_t start_count_;
};

}  // namespace

bool multialloc_nodes_counted(std::size_t n, std::size_t node_size, std::size_t contiguous_nodes,
                              quarn_cont_memchain_impl& chain) noexcept {
  if (node_size == 0 || node_size >= max_request) return false;
  if (contiguous_nodes != 0 && contiguous_nodes != all_contiguous && contiguous_nodes < n) return false;
  if (n == 0) return true;
  const std::size_t node_chunk = request_size(node_size);
  std::size_t per_block;
  if (contiguous_nodes == 0) {
    per_block = default_block_bytes / node_chunk;
    if (per_block == 0) per_block = 1;
  } else {
    per_block = n < contiguous_nodes ? n : contiguous_nodes;
  }
  if (per_block > (max_request - 1) / node_chunk) return false;
  chain_appender appender(chain);
  heap& h = the_heap();
  for (std::size_t remaining = n; remaining != 0;) {
    const std::size_t k = remaining < per_block ? remaining : per_block;
    chunk* block = h.allocate_chunk(node_chunk * k, false);
    if (block == nullptr) return appender.fail();
    appender.append_block(block, k, [node_chunk](std::size_t) { return node_chunk; });
    remaining -= k;
  }
  return true;
}

bool multialloc_arrays_counted(std::size_t n, const std::size_t* counts, std::size_t element_size,
                               std::size_t contiguous_elements,
                               quarn_cont_memchain_impl& chain) noexcept {
  std::size_t block_limit;
  if (contiguous_elements == 0) {
    block_limit = default_block_bytes - word;
  } else if (contiguous_elements == all_contiguous || element_size == 0 ||
             contiguous_elements > all_contiguous / element_size) {
    block_limit = all_contiguous;
  } else {
    const std::size_t bytes = element_size * contiguous_elements;
    block_limit = bytes > word ? bytes - word : 0;
  }
  auto chunk_of = [&](std::size_t i, std::size_t& size) {
    if (element_size != 0 && counts[i] > (max_request - 1) / element_size) return false;
    size = request_size(counts[i] * element_size);
    return true;
  };
  chain_appender appender(chain);
  heap& h = the_heap();
  for (std::size_t first = 0; first != n;) {
    std::size_t total = 0;
    if (!chunk_of(first, total)) return appender.fail();
    std::size_t end = first + 1;
    for (std::size_t size = 0; end != n; ++end) {
      if (!chunk_of(end, size)) return appender.fail();
      if (total > block_limit || size > block_limit - total || size >= max_request - total) break;
      total += size;
    }
    chunk* block = h.allocate_chunk(total, false);
    if (block == nullptr) return appender.fail();
    appender.append_block(block, end - first, [&](std::size_t i) {
      std::size_t size = 0;
      chunk_of(first + i, size);
      return size;
    });
    first = end;
  }
  return true;
}

}  // namespace dlmalloc_detail
}  // namespace container
}  // namespace quarn
