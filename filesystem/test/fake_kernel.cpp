// Makes the library see an older kernel: uname reports FAKE_KERNEL_RELEASE, and the calls
// that the library would choose for a newer kernel are counted on their way through, so that
// a test can see which strategy was chosen when the library was loaded.
#include "temp_tree.hpp"

#include <quarn/config/visibility.hpp>
#include <quarn/filesystem.hpp>

#include <gtest/gtest.h>

#include <cstring>
#include <sys/random.h>
#include <sys/sendfile.h>
#include <sys/syscall.h>
#include <sys/utsname.h>
#include <unistd.h>

namespace {
int sendfile_calls = 0;
int getrandom_calls = 0;
}  // namespace

// Visible, so that the library's calls bind to these definitions rather than the C library's.
extern "C" QUARN_SYMBOL_VISIBLE int uname(struct utsname* name) noexcept {
  std::memset(name, 0, sizeof *name);
  std::strcpy(name->sysname, "Linux");
  std::strcpy(name->release, FAKE_KERNEL_RELEASE);
  return 0;
}

extern "C" QUARN_SYMBOL_VISIBLE ssize_t sendfile(int out, int in, off_t* offset, size_t count) noexcept {
  ++sendfile_calls;
  return ::syscall(SYS_sendfile, out, in, offset, count);
}

extern "C" QUARN_SYMBOL_VISIBLE ssize_t getrandom(void* buffer, size_t length, unsigned int flags) {
  ++getrandom_calls;
  return ::syscall(SYS_getrandom, buffer, length, flags);
}

namespace {

namespace fs = quarn::filesystem;

TEST(KernelStrategy, FollowsTheReleaseSeenAtLoad) {
  const quarn_test::temp_tree tree;
  quarn_test::write_file(tree / "source", std::string(1 << 20, 'x'));
  ASSERT_TRUE(fs::copy_file(tree / "source", tree / "target"));
  fs::unique_path("%%%%-%%%%");
  EXPECT_EQ(sendfile_calls > 0, EXPECT_SENDFILE) << "sendfile calls: " << sendfile_calls;
  EXPECT_EQ(getrandom_calls > 0, EXPECT_GETRANDOM) << "getrandom calls: " << getrandom_calls;
}

}  // namespace
