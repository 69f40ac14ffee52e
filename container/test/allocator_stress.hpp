// A seeded random mix of every operation of the extended allocator on a set of live blocks.
// Each block is filled with its own byte; the contents and alignment are checked whenever a
// block is touched, and the sum of the live blocks' chunk sizes is kept as our own record of
// what the allocator should count as in use.
#ifndef QUARN_CONTAINER_TEST_ALLOCATOR_STRESS_HPP
#define QUARN_CONTAINER_TEST_ALLOCATOR_STRESS_HPP

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <quarn/container/dlmalloc.hpp>
#include <random>
#include <vector>

namespace quarn_test {

// A block leaves live_ through take() and returns through put_back(), while new ones enter through
// add(). own_bytes_ moves with them, so the sum is right again at the end of a step. The ASSERT
// macros return only from the helper they stand in, so a caller has to look at HasFatalFailure()
// after step().
class allocator_stress {
 public:
  // max_live must be at least 1: with 0, step() would try to release from an empty set. It is the
  // count at which step() turns to releasing, not a hard cap: with a limit of 160, a
  // multiallocation of 20 nodes at 159 live blocks leads to 179.
  allocator_stress(std::uint64_t seed, std::size_t max_live) : random_(seed), max_live_(max_live) {}
  // A copy would free the same blocks a second time in its destructor.
  allocator_stress(const allocator_stress&) = delete;
  allocator_stress& operator=(const allocator_stress&) = delete;
  ~allocator_stress() { finish(); }

  // Of the 20 draws, 0 to 3 allocate plainly, 14 to 19 release one block and the others share the
  // remaining operations. An empty set leads to allocate_plain() whatever the draw, so the
  // operations that call take() find at least one block.
  void step() {
    const unsigned op = static_cast<unsigned>(random_() % 20);
    if (live_.size() >= max_live_ || (op >= 14 && !live_.empty())) {
      release_one();
    } else if (op < 4 || live_.empty()) {
      allocate_plain();
    } else if (op < 5) {
      allocate_aligned();
    } else if (op < 7) {
      allocate_between();
    } else if (op < 9) {
      expand();
    } else if (op < 10) {
      grow();
    } else if (op < 11) {
      shrink();
    } else if (op < 12) {
      multialloc_nodes();
    } else if (op < 13) {
      multialloc_arrays();
    } else {
      release_chain();
    }
  }

  // Checks every live block.
  void check_all() const {
    for (const block& b : live_) check(b);
  }

  // Each block is checked once more before it is freed, and own_bytes_ ends at 0.
  void finish() {
    while (!live_.empty()) release_one();
  }

  // Sum of dlmalloc_chunksize over the live blocks.
  std::size_t own_bytes() const { return own_bytes_; }
  std::size_t live_count() const { return live_.size(); }

 private:
  struct block {
    unsigned char* p;
    // Bytes that are filled and checked; dlmalloc_size may report more.
    std::size_t size;
    // Falls back to 16 when expand() gives the block a new start.
    std::size_t alignment;
    unsigned char fill;
  };

  // About 80 of 100 sizes are 0 to 511, 19 are 512 to 16895 and 1 is 16384 to 616383. Zero is a
  // valid draw, so the other methods have to cope with empty blocks.
  std::size_t random_size() {
    const unsigned kind = static_cast<unsigned>(random_() % 100);
    if (kind < 80) return random_() % 512;
    if (kind < 99) return 512 + random_() % 16384;
    return 16384 + random_() % 600000;
  }

  void check(const block& b) const {
    ASSERT_EQ(reinterpret_cast<std::uintptr_t>(b.p) % b.alignment, 0u);
    ASSERT_GE(quarn::container::dlmalloc_size(b.p), b.size);
    // The search yields the end pointer when no byte differs, which also covers a block of size 0.
    const unsigned char* wrong = std::find_if(b.p, b.p + b.size, [&](unsigned char c) { return c != b.fill; });
    ASSERT_EQ(wrong, b.p + b.size) << "byte " << (wrong - b.p) << " of a block of " << b.size;
  }

  void add(void* p, std::size_t size, std::size_t alignment) {
    ASSERT_NE(p, nullptr);
    block b{static_cast<unsigned char*>(p), size, alignment, static_cast<unsigned char>(random_())};
    // This also overwrites a chain link kept at the start of a node, so a chain must be walked
    // before its nodes are added.
    std::memset(b.p, b.fill, size);
    own_bytes_ += quarn::container::dlmalloc_chunksize(p);
    live_.push_back(b);
    check(b);
  }

  // Takes a random block out of the set, after checking it.
  block take() {
    // Needs a non-empty set. The last block fills the gap, so removal is cheap but the order of
    // live_ is not kept.
    const std::size_t k = random_() % live_.size();
    block b = live_[k];
    live_[k] = live_.back();
    live_.pop_back();
    check(b);
    // Subtracted here because the caller is about to resize or free the block, after which the old
    // chunk size can no longer be read.
    own_bytes_ -= quarn::container::dlmalloc_chunksize(b.p);
    return b;
  }

  // The first b.size bytes must already hold the fill at b.p. Growing from 100 to 260 fills bytes
  // 100 to 259; a smaller new_size just stops checking the tail.
  void put_back(block b, std::size_t new_size) {
    if (new_size > b.size) std::memset(b.p + b.size, b.fill, new_size - b.size);
    b.size = new_size;
    own_bytes_ += quarn::container::dlmalloc_chunksize(b.p);
    live_.push_back(b);
    check(b);
  }

  void allocate_plain() {
    const std::size_t size = random_size();
    add(quarn::container::dlmalloc_malloc(size), size, 16);
  }

  void allocate_aligned() {
    const std::size_t size = random_size();
    // Shifts of 0 to 7 give alignments of 32 to 4096.
    const std::size_t alignment = std::size_t(32) << (random_() % 8);
    add(quarn::container::dlmalloc_memalign(size, alignment), size, alignment);
  }

  void allocate_between() {
    const std::size_t a = random_size();
    const std::size_t b = random_size();
    std::size_t received = 0;
    // The smaller draw is the minimum and the larger the preferred size: 300 and 40 become a
    // request for 40 to 300 bytes.
    const auto r = quarn::container::dlmalloc_alloc(a < b ? a : b, a < b ? b : a, &received);
    ASSERT_FALSE(r.second);
    ASSERT_GE(received, a < b ? a : b);
    add(r.first, received, 16);
  }

  void expand() {
    static const unsigned commands[] = {
        quarn::container::cmd_expand_forward,
        quarn::container::cmd_expand_backward,
        quarn::container::cmd_expand_forward | quarn::container::cmd_expand_backward,
        quarn::container::cmd_allocate | quarn::container::cmd_expand_forward,
        quarn::container::cmd_allocate | quarn::container::cmd_expand_forward |
            quarn::container::cmd_expand_backward,
    };
    static const std::size_t object_sizes[] = {1, 8, 16, 24, 48, 100};
    const unsigned command = commands[random_() % 5];
    const std::size_t object_size = object_sizes[random_() % 6];
    block b = take();
    // wanted exceeds the present size by 1 to 4096, so the modulus on the next line is never zero.
    // With size 100 and wanted 110, minimum lies between 100 and 109.
    const std::size_t wanted = b.size + 1 + random_() % 4096;
    const std::size_t minimum = b.size + random_() % (wanted - b.size);
    std::size_t received = 0;
    const auto r = quarn::container::dlmalloc_allocation_command(command, object_size, 1, minimum,
                                                                 wanted, &received, b.p);
    // A refusal must leave the old block as it was, so it goes back with its old size and
    // put_back() checks its contents.
    if (r.first == nullptr) {
      ASSERT_FALSE(r.second);
      put_back(b, b.size);
      return;
    }
    ASSERT_GE(received, minimum);
    ASSERT_EQ(quarn::container::dlmalloc_size(r.first), received);
    auto* start = static_cast<unsigned char*>(r.first);
    // second tells an expansion of the old block from a new block. After an expansion the old
    // block must not be freed separately.
    if (r.second) {
      if (start != b.p) {
        const std::size_t moved = static_cast<std::size_t>(b.p - start);
        ASSERT_EQ(moved % object_size, 0u);
        // Backward expansion leaves the bytes at their old address, and the old and new ranges may
        // overlap, hence memmove.
        std::memmove(start, b.p, b.size);
        b.alignment = 16;
      }
    } else {
      std::memcpy(start, b.p, b.size);
      // Freed only after the copy; take() has already removed its chunk size from the sum.
      quarn::container::dlmalloc_free(b.p);
      b.alignment = 16;
    }
    b.p = start;
    put_back(b, received);
  }

  void grow() {
    block b = take();
    // The minimum may equal the present size, and the maximum is never below the minimum.
    const std::size_t minimum = b.size + random_() % 2048;
    const std::size_t maximum = minimum + random_() % 4096;
    std::size_t received = 0;
    if (quarn::container::dlmalloc_grow(b.p, minimum, maximum, &received)) {
      ASSERT_GE(received, minimum);
      ASSERT_EQ(quarn::container::dlmalloc_size(b.p), received);
      put_back(b, received);
    } else {
      put_back(b, b.size);
    }
  }

  void shrink() {
    block b = take();
    // An empty block is given target 0, which avoids a modulus of zero.
    const std::size_t target = b.size == 0 ? 0 : random_() % b.size;
    const int commit = static_cast<int>(random_() % 2);
    const std::size_t before = quarn::container::dlmalloc_size(b.p);
    std::size_t received = 0;
    const bool shrunk = quarn::container::dlmalloc_shrink(b.p, target, b.size, &received, commit);
    if (shrunk && commit) {
      ASSERT_GE(received, target);
      ASSERT_EQ(quarn::container::dlmalloc_size(b.p), received);
      // The recorded size never rises here, even if more bytes than that remain usable.
      put_back(b, received < b.size ? received : b.size);
    } else {
      ASSERT_EQ(quarn::container::dlmalloc_size(b.p), before);
      put_back(b, b.size);
    }
  }

  void multialloc_nodes() {
    static const std::size_t contiguous[] = {0, 1, std::numeric_limits<std::size_t>::max()};
    const std::size_t n = 1 + random_() % 20;
    const std::size_t node_size = 1 + random_() % 300;
    quarn::container::quarn_cont_memchain_impl chain;
    quarn::container::init_memchain(chain);
    // The 1 in the table stands for n itself, which asks for all nodes in one stretch.
    std::size_t c = contiguous[random_() % 3];
    if (c == 1) c = n;
    ASSERT_TRUE(quarn::container::dlmalloc_multialloc_nodes(n, node_size, c, &chain));
    take_chain(chain, n, [node_size](std::size_t) { return node_size; });
  }

  void multialloc_arrays() {
    std::size_t counts[12];
    const std::size_t n = 1 + random_() % 12;
    // Counts of 0 occur, so a chain can contain empty arrays.
    for (std::size_t i = 0; i < n; ++i) counts[i] = random_() % 200;
    const std::size_t element_size = 1 + random_() % 16;
    quarn::container::quarn_cont_memchain_impl chain;
    quarn::container::init_memchain(chain);
    ASSERT_TRUE(quarn::container::dlmalloc_multialloc_arrays(n, counts, element_size,
                                                             random_() % 64, &chain));
    take_chain(chain, n, [&](std::size_t i) { return counts[i] * element_size; });
  }

  template <class SizeOf>
  void take_chain(const quarn::container::quarn_cont_memchain_impl& chain, std::size_t n,
                  SizeOf size_of) {
    ASSERT_EQ(chain.node_count, n);
    // The links live in the first word of each node and add() overwrites them, so all nodes are
    // collected before the first one is filled.
    std::vector<void*> nodes;
    for (void* node = chain.first_node; node != nullptr; node = *static_cast<void**>(node)) {
      nodes.push_back(node);
    }
    ASSERT_EQ(nodes.size(), n);
    ASSERT_EQ(chain.last_link, nodes.back());
    for (std::size_t i = 0; i < n; ++i) add(nodes[i], size_of(i), 16);
  }

  void release_chain() {
    quarn::container::quarn_cont_memchain_impl chain;
    quarn::container::init_memchain(chain);
    const std::size_t k = 1 + random_() % (live_.size() < 8 ? live_.size() : 8);
    for (std::size_t i = 0; i < k; ++i) {
      // take() checks the fill before the link replaces the first bytes. Even a block of size 0
      // has room for a link, as the smallest usable size is 24 bytes.
      block b = take();
      *static_cast<void**>(chain.last_link) = b.p;
      *reinterpret_cast<void**>(b.p) = nullptr;
      chain.last_link = b.p;
      ++chain.node_count;
    }
    quarn::container::dlmalloc_multidealloc(&chain);
    ASSERT_EQ(chain.node_count, 0u);
  }

  void release_one() {
    block b = take();
    quarn::container::dlmalloc_free(b.p);
  }

  std::mt19937_64 random_;
  std::size_t max_live_;
  std::vector<block> live_;
  // Changed only in add(), take() and put_back(), together with live_.
  std::size_t own_bytes_ = 0;
};

}  // namespace quarn_test

#endif
