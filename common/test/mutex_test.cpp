/*
 * Checks unique_lock, lock_guard and the mutex beneath them. A table of misuses runs each wrong
 * call on a fresh mutex and expects a lock_error that leaves the mutex free. The other tests
 * follow ownership through move, release and adoption, and count under contention.
 */
#include <quarn/thread/mutex.hpp>

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <thread>
#include <vector>

namespace {

// One wrong use of unique_lock, with the errno value and the start of the text its lock_error must
// have.
struct LockMisuse {
  const char* name;
  void (*misuse)(quarn::mutex&);
  int value;
  const char* text;
};

const LockMisuse lock_misuses[] = {
    {"lock_without_mutex",
     [](quarn::mutex&) { quarn::unique_lock<quarn::mutex>().lock(); }, EPERM,
     "quarn unique_lock has no mutex"},
    {"lock_twice",
     [](quarn::mutex& m) {
       // The second lock() throws while this lock owns the mutex; unwinding destroys the lock and
       // so frees the mutex.
       quarn::unique_lock<quarn::mutex> lock(m);
       lock.lock();
     },
     EDEADLK, "quarn unique_lock owns already the mutex"},
    {"unlock_without_mutex",
     [](quarn::mutex&) { quarn::unique_lock<quarn::mutex>().unlock(); }, EPERM,
     "quarn unique_lock has no mutex"},
    {"unlock_not_owned",
     [](quarn::mutex& m) { quarn::unique_lock<quarn::mutex>(m, quarn::defer_lock).unlock(); },
     EPERM, "quarn unique_lock doesn't own the mutex"},
};

TEST(UniqueLock, MisuseIsALockErrorWithTheGenericCode) {
  for (const auto& c : lock_misuses) {
    SCOPED_TRACE(c.name);
    quarn::mutex m;
    try {
      c.misuse(m);
      ADD_FAILURE() << "no exception";
    } catch (const quarn::lock_error& e) {
      EXPECT_EQ(e.code().value(), c.value);
      EXPECT_EQ(&e.code().category(), &quarn::system::generic_category());
      // Searching backwards from position 0 can match at the start alone, so this is a "starts
      // with" test; the system message and code follow the text.
      EXPECT_EQ(std::string(e.what()).rfind(c.text, 0), 0u) << e.what();
    }
    EXPECT_TRUE(m.try_lock()) << "misuse left the mutex locked";
    m.unlock();
  }
}

TEST(UniqueLock, TryLockMoveAndRelease) {
  quarn::mutex m;
  quarn::unique_lock<quarn::mutex> first(m);
  EXPECT_FALSE(quarn::unique_lock<quarn::mutex>(m, quarn::try_to_lock).owns_lock());

  quarn::unique_lock<quarn::mutex> moved(std::move(first));
  EXPECT_FALSE(first.owns_lock());
  EXPECT_EQ(first.mutex(), nullptr);
  EXPECT_TRUE(moved.owns_lock());

  // release() gives up ownership without unlocking, so the unlock falls to the caller.
  quarn::mutex* released = moved.release();
  EXPECT_EQ(released, &m);
  EXPECT_FALSE(m.try_lock()) << "release must leave the mutex locked";
  m.unlock();
  // The comma expression locks m before passing it on, as adopt_lock requires a mutex that is
  // already held.
  quarn::unique_lock<quarn::mutex> adopted((m.lock(), m), quarn::adopt_lock);
  EXPECT_TRUE(adopted.owns_lock());
}

TEST(Mutex, ExcludesConcurrentIncrements) {
  quarn::mutex m;
  long counter = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 20000; ++i) {
        quarn::lock_guard<quarn::mutex> guard(m);
        // A plain long: the total of 80000 depends on the mutex keeping the increments apart.
        ++counter;
      }
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(counter, 4 * 20000);
}

}  // namespace
