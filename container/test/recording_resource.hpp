// An upstream resource for the tests: forwards to new/delete, checks that every block comes
// back with the size and alignment it was handed out with, and counts what is outstanding.
#ifndef QUARN_CONTAINER_TEST_RECORDING_RESOURCE_HPP
#define QUARN_CONTAINER_TEST_RECORDING_RESOURCE_HPP

#include <gtest/gtest.h>

#include <cstddef>
#include <map>
#include <new>
#include <quarn/container/pmr/memory_resource.hpp>
#include <utility>
#include <vector>

namespace quarn_test {

class recording_resource : public quarn::container::pmr::memory_resource {
 public:
  ~recording_resource() override { EXPECT_TRUE(outstanding_.empty()); }

  std::size_t outstanding_blocks() const { return outstanding_.size(); }
  std::size_t outstanding_bytes() const {
    std::size_t total = 0;
    for (const auto& block : outstanding_) total += block.second.first;
    return total;
  }
  // Sizes requested, in order.
  const std::vector<std::size_t>& requests() const { return requests_; }
  // The next `n` allocations throw std::bad_alloc (or return null when `return_null`).
  void fail_next(int n, bool return_null = false) {
    failures_ = n;
    return_null_ = return_null;
  }

 private:
  void* do_allocate(std::size_t bytes, std::size_t alignment) override {
    requests_.push_back(bytes);
    if (failures_ > 0) {
      --failures_;
      if (return_null_) return nullptr;
      throw std::bad_alloc();
    }
    void* p = ::operator new(bytes, std::align_val_t(alignment));
    outstanding_[p] = {bytes, alignment};
    return p;
  }
  void do_deallocate(void* p, std::size_t bytes, std::size_t alignment) override {
    auto found = outstanding_.find(p);
    ASSERT_NE(found, outstanding_.end()) << "block not handed out";
    EXPECT_EQ(found->second.first, bytes);
    EXPECT_EQ(found->second.second, alignment);
    outstanding_.erase(found);
    ::operator delete(p, std::align_val_t(alignment));
  }
  bool do_is_equal(const memory_resource& other) const noexcept override { return &other == this; }

  std::map<void*, std::pair<std::size_t, std::size_t>> outstanding_;
  std::vector<std::size_t> requests_;
  int failures_ = 0;
  bool return_null_ = false;
};

}  // namespace quarn_test

#endif
