// The tests' view of the lock pool: the entry a hash locks, read through the library's own
// record definitions.
#ifndef QUARN_ATOMIC_TEST_POOL_ACCESS_HPP
#define QUARN_ATOMIC_TEST_POOL_ACCESS_HPP

#include <quarn/atomic/detail/lock_pool.hpp>

#include "pool.hpp"

namespace quarn_test {

using quarn::atomics::detail::lock_pool;
namespace pool = quarn::atomics::detail;

inline pool::pool_slot& slot(void* ls) { return pool::slot_of(ls); }

inline std::uint32_t lock_word(void* ls) { return slot(ls).lock.load(); }

inline pool::wait_state& state(void* ws) { return *static_cast<pool::wait_state*>(ws); }

}  // namespace quarn_test

#endif
