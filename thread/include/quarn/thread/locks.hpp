// Locks over one or several mutexes of any kind: unique_lock and lock_guard (with the
// lock-misuse errors of the library), and the standard shared_lock, scoped_lock and the
// deadlock-free lock() / try_lock() over several mutexes.
//
//   quarn::mutex a, b;
//   quarn::scoped_lock both(a, b);    // or quarn::lock(a, b) and adopt_lock guards
#ifndef QUARN_THREAD_LOCKS_HPP
#define QUARN_THREAD_LOCKS_HPP

#include <quarn/thread/mutex.hpp>

#include <mutex>
#include <shared_mutex>

namespace quarn {

using std::lock;
using std::scoped_lock;
using std::shared_lock;
using std::try_lock;

}  // namespace quarn

#endif
