// Interruption of threads started by quarn::thread: a request made by thread::interrupt() is
// delivered as quarn::thread_interrupted at the target's next interruption point (an explicit
// interruption_point(), a condition-variable wait, a join, a sleep). Threads the library did
// not start are never interrupted.
//
//   void worker() {
//     for (;;) {
//       quarn::this_thread::interruption_point();
//       {
//         quarn::this_thread::disable_interruption quiet;   // this part runs to its end
//         ...
//       }
//     }
//   }
#ifndef QUARN_THREAD_INTERRUPTION_HPP
#define QUARN_THREAD_INTERRUPTION_HPP

#include <quarn/thread/exceptions.hpp>
#include <quarn/thread/visibility.hpp>

namespace quarn {
namespace this_thread {

// Throws quarn::thread_interrupted (once per request) if an interruption is pending.
QUARN_THREAD_DECL void interruption_point();
QUARN_THREAD_DECL bool interruption_enabled() noexcept;
QUARN_THREAD_DECL bool interruption_requested() noexcept;

class restore_interruption;

// Turns interruption off for a scope; a request made meanwhile stays pending.
class QUARN_THREAD_DECL disable_interruption {
 public:
  disable_interruption() noexcept;
  disable_interruption(const disable_interruption&) = delete;
  disable_interruption& operator=(const disable_interruption&) = delete;
  ~disable_interruption() noexcept;

 private:
  friend class restore_interruption;
  bool interruption_was_enabled_;
};

// Inside a disable_interruption scope, turns interruption back on for a nested scope.
class QUARN_THREAD_DECL restore_interruption {
 public:
  explicit restore_interruption(disable_interruption& d) noexcept;
  restore_interruption(const restore_interruption&) = delete;
  restore_interruption& operator=(const restore_interruption&) = delete;
  ~restore_interruption() noexcept;
};

}  // namespace this_thread
}  // namespace quarn

#endif
