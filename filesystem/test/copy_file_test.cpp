// copy_file: data of every size and shape, the existing-target options, and the targets that
// must not be truncated or block.
#include "temp_tree.hpp"

#include <quarn/filesystem.hpp>

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <future>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = quarn::filesystem;
using quarn::system::error_code;
using quarn_test::read_file;
using quarn_test::temp_tree;
using quarn_test::write_file;

class CopyFile : public ::testing::Test {
 protected:
  temp_tree tree;
  const fs::path source = tree / "source";
  const fs::path target = tree / "target";
};

TEST_F(CopyFile, RefusesAnExistingTargetUnlessAsked) {
  write_file(source, "new content");
  write_file(target, "old");
  error_code ec;
  EXPECT_FALSE(fs::copy_file(source, target, ec));
  EXPECT_EQ(ec.value(), EEXIST);
  EXPECT_FALSE(fs::copy_file(source, target, fs::copy_skip_existing, ec));
  EXPECT_FALSE(ec);
  EXPECT_EQ(read_file(target), "old");
  write_file(target, std::string(100, 'x'));
  EXPECT_TRUE(fs::copy_file(source, target, fs::copy_overwrite_existing));
  EXPECT_EQ(read_file(target), "new content");
}

TEST_F(CopyFile, UpdateCopiesOnlyWhenTheSourceIsNewer) {
  write_file(source, "fresh");
  write_file(target, "stale");
  fs::last_write_time(source, 1000);
  fs::last_write_time(target, 2000);
  EXPECT_FALSE(fs::copy_file(source, target, fs::copy_update_existing));
  EXPECT_EQ(read_file(target), "stale");
  fs::last_write_time(source, 3000);
  EXPECT_TRUE(fs::copy_file(source, target, fs::copy_update_existing));
  EXPECT_EQ(read_file(target), "fresh");
  EXPECT_TRUE(fs::copy_file(source, tree / "created", fs::copy_update_existing));
  EXPECT_EQ(read_file(tree / "created"), "fresh");
}

TEST_F(CopyFile, CopiesPermissionsAndSyncs) {
  write_file(source, "data");
  ASSERT_EQ(::chmod(source.c_str(), 0640), 0);
  EXPECT_TRUE(fs::copy_file(source, target, fs::copy_sync_all));
  EXPECT_EQ(fs::status(target).permissions(), fs::perms(0640));
  EXPECT_TRUE(fs::copy_file(source, tree / "t2", fs::copy_sync_data));
  EXPECT_EQ(read_file(tree / "t2"), "data");
}

// Overwriting a hard link of the source: the check for "same file" must come before any
// truncation, or the data is gone.
TEST_F(CopyFile, OntoAHardLinkOfItselfKeepsTheData) {
  write_file(source, "precious");
  fs::create_hard_link(source, target);
  error_code ec;
  EXPECT_FALSE(fs::copy_file(source, target, fs::copy_overwrite_existing, ec));
  EXPECT_EQ(ec.value(), EEXIST);
  EXPECT_EQ(read_file(source), "precious");
  EXPECT_FALSE(fs::copy_file(source, source, fs::copy_update_existing, ec));
  EXPECT_EQ(read_file(source), "precious");
}

// A FIFO target, with or without a reader on the other end, fails at once instead of
// blocking the caller.
TEST_F(CopyFile, OntoAFifoFailsWithoutBlocking) {
  write_file(source, "data");
  ASSERT_EQ(::mkfifo(target.c_str(), 0600), 0);
  error_code ec;
  EXPECT_FALSE(fs::copy_file(source, target, fs::copy_overwrite_existing, ec));
  EXPECT_TRUE(ec);
  const int reader = ::open(target.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  EXPECT_FALSE(fs::copy_file(source, target, fs::copy_overwrite_existing, ec));
  EXPECT_EQ(ec.value(), ENOSYS);
  ::close(reader);
}

// A FIFO source without a writer must not hold the call: it is refused like any source that
// is not a regular file. Should the call block, a writer is opened to release it, so that
// the test fails instead of hanging.
TEST_F(CopyFile, FromAFifoFailsWithoutBlocking) {
  ASSERT_EQ(::mkfifo(source.c_str(), 0600), 0);
  auto copy = std::async(std::launch::async, [&] {
    error_code ec;
    const bool copied = fs::copy_file(source, target, ec);
    return std::make_pair(copied, ec);
  });
  if (copy.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
    const int writer = ::open(source.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    copy.wait();
    ::close(writer);
    FAIL() << "copy_file blocked on a FIFO source";
  }
  const auto [copied, ec] = copy.get();
  EXPECT_FALSE(copied);
  EXPECT_EQ(ec.value(), ENOSYS);
  EXPECT_FALSE(fs::exists(target));
}

TEST_F(CopyFile, SourceMustBeARegularFile) {
  fs::create_directory(source);
  error_code ec;
  EXPECT_FALSE(fs::copy_file(source, target, ec));
  EXPECT_EQ(ec.value(), ENOSYS);
  EXPECT_FALSE(fs::exists(target));
}

}  // namespace
