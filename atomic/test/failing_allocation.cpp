#include "failing_allocation.hpp"

#include <atomic>
#include <cstddef>
#include <new>

namespace {
std::atomic<bool> failing{false};
}

quarn_test::out_of_memory::out_of_memory() { failing = true; }
quarn_test::out_of_memory::~out_of_memory() { failing = false; }

// Otherwise they hand over to the throwing forms, so that the matching operator delete of the
// run-time (or of a sanitizer) frees what they return.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  if (failing) return nullptr;
  try {
    return ::operator new(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  if (failing) return nullptr;
  try {
    return ::operator new(size, alignment);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
