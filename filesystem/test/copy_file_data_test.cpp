// The data paths of copy_file: large, sparse, empty and pseudo-file-system sources. Built into
// the main test binary and into binaries that make the library see an older kernel.
#include "temp_tree.hpp"

#include <quarn/filesystem.hpp>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <set>
#include <unistd.h>

namespace {

namespace fs = quarn::filesystem;
using quarn_test::read_file;
using quarn_test::temp_tree;
using quarn_test::write_file;

class CopyFileData : public ::testing::Test {
 protected:
  temp_tree tree;
  const fs::path source = tree / "source";
  const fs::path target = tree / "target";
};

TEST_F(CopyFileData, SmallEmptyAndLargeFiles) {
  for (std::size_t size : {std::size_t(0), std::size_t(1), std::size_t(8191), std::size_t(8193),
                           std::size_t(5 << 20) + 17}) {
    SCOPED_TRACE(size);
    std::string data(size, '\0');
    for (std::size_t i = 0; i < size; ++i) data[i] = static_cast<char>((i * 7919) >> 3);
    write_file(source, data);
    EXPECT_TRUE(fs::copy_file(source, target, fs::copy_overwrite_existing));
    EXPECT_TRUE(read_file(target) == data);
  }
}

TEST_F(CopyFileData, SparseFileKeepsItsContent) {
  const int fd = ::open(source.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::ftruncate(fd, 16 << 20), 0);
  ASSERT_EQ(::pwrite(fd, "start", 5, 0), 5);
  ASSERT_EQ(::pwrite(fd, "middle", 6, 8 << 20), 6);
  ASSERT_EQ(::pwrite(fd, "end", 3, (16 << 20) - 3), 3);
  ::close(fd);
  EXPECT_TRUE(fs::copy_file(source, target));
  EXPECT_EQ(fs::file_size(target), std::uintmax_t(16) << 20);
  const std::string copied = read_file(target);
  EXPECT_EQ(copied.substr(0, 5), "start");
  EXPECT_EQ(copied.substr(8 << 20, 6), "middle");
  EXPECT_EQ(copied.substr((16 << 20) - 3), "end");
  EXPECT_EQ(copied.find_first_not_of('\0', 5), std::size_t(8) << 20);
}

// Files under /proc report size 0 but have content: it must be copied anyway.
TEST_F(CopyFileData, PseudoFileSystemSourceIsReadToTheEnd) {
  EXPECT_TRUE(fs::copy_file("/proc/self/status", target));
  EXPECT_EQ(read_file(target).rfind("Name:", 0), 0u);
}

TEST_F(CopyFileData, UniquePathDrawsRandomDigits) {
  std::set<std::string> seen;
  for (int i = 0; i < 50; ++i) seen.insert(fs::unique_path("%%%%%%%%%%%%%%%%").string());
  EXPECT_EQ(seen.size(), 50u);
}

}  // namespace
