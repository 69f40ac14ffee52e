// What the pool frees when the process exits. Each case runs in a child process whose own
// exit handler, registered before the pool's, inspects the pool after the pool's cleanup ran.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "pool_access.hpp"

namespace {

using namespace quarn_test;

constexpr std::size_t entry = 0x2b;
int in_use = 0, left = 0, later = 0;
void* kept_state = nullptr;

void fail(const char* why) {
  std::fprintf(stderr, "%s\n", why);
  std::_Exit(1);
}

// Runs after the pool's cleanup: the record nobody used any more is gone, the list that is
// still in use stays, and its last user frees it.
void inspect_after_cleanup() {
  void* ls = lock_pool::short_lock(entry);
  pool::wait_state_list* list = slot(ls).list;
  if (!slot(ls).eager_free) fail("eager_free not set at exit");
  if (list == nullptr || list->size != 1) fail("the list in use went away");
  if (pool::states(list)[1] != nullptr) fail("a deleted record is still listed for reuse");

  void* fresh = lock_pool::allocate_wait_state(ls, &later);
  if (fresh == nullptr || fresh == kept_state) fail("no fresh record after the cleanup");
  lock_pool::free_wait_state(ls, fresh);
  if (slot(ls).list->size != 1 || pool::states(slot(ls).list)[1] != nullptr) {
    fail("a record freed after the cleanup was cached");
  }
  lock_pool::free_wait_state(ls, kept_state);
  if (slot(ls).list != nullptr) fail("the last user did not free the list");
  lock_pool::unlock(ls);
  std::_Exit(0);
}

TEST(LockPoolExit, CachedRecordsAreFreedAndListsInUseLastUntilTheirLastUser) {
  EXPECT_EXIT(
      {
        std::atexit(inspect_after_cleanup);
        void* ls = lock_pool::short_lock(entry);
        kept_state = lock_pool::allocate_wait_state(ls, &in_use);
        lock_pool::free_wait_state(ls, lock_pool::allocate_wait_state(ls, &left));
        lock_pool::unlock(ls);
        std::exit(0);
      },
      testing::ExitedWithCode(0), "");
}

}  // namespace
