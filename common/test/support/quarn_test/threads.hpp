// Runs one piece of work in several threads at once, for the tests of what may be shared
// between threads. The threads wait for each other before they start, so that their calls
// overlap instead of running one after another as each thread happens to be scheduled.
#ifndef QUARN_TEST_THREADS_HPP
#define QUARN_TEST_THREADS_HPP

#include <atomic>
#include <cstddef>
#include <thread>
#include <vector>

namespace quarn_test {

// Calls work(0), ..., work(count - 1), each in a thread of its own, and joins them all.
template <class Work>
void run_together(int count, Work work) {
  std::atomic<int> not_started{count};
  std::vector<std::thread> threads;
  threads.reserve(static_cast<std::size_t>(count));
  for (int index = 0; index < count; ++index) {
    threads.emplace_back([&not_started, &work, index] {
      not_started.fetch_sub(1);
      while (not_started.load() > 0) std::this_thread::yield();
      work(index);
    });
  }
  for (std::thread& t : threads) t.join();
}

}  // namespace quarn_test

#endif
