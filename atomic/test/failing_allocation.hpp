// This test binary replaces the non-throwing forms of operator new, which the lock pool uses
// for its lists and records, so that they can fail on demand.
#ifndef QUARN_ATOMIC_TEST_FAILING_ALLOCATION_HPP
#define QUARN_ATOMIC_TEST_FAILING_ALLOCATION_HPP

namespace quarn_test {

// While one exists, non-throwing allocations return null.
class out_of_memory {
 public:
  out_of_memory();
  ~out_of_memory();
  out_of_memory(const out_of_memory&) = delete;
  out_of_memory& operator=(const out_of_memory&) = delete;
};

}  // namespace quarn_test

#endif
