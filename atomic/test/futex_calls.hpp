// This test binary defines syscall() itself, so that the futex calls of the atomic library
// come here: they are counted, then passed to the kernel.
#ifndef QUARN_ATOMIC_TEST_FUTEX_CALLS_HPP
#define QUARN_ATOMIC_TEST_FUTEX_CALLS_HPP

namespace quarn_test {

// The futex calls made by all threads since the program started.
long futex_calls();

}  // namespace quarn_test

#endif
