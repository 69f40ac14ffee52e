// The README's tree-walk example, kept word for word, over a tree with unreadable
// directories and run with an unprivileged identity: only the unreadable directories are
// left out of the total.
#include "temp_tree.hpp"

#include <quarn/filesystem.hpp>

#include <gtest/gtest.h>

#include <cstdio>
#include <sys/stat.h>
#include <vector>

namespace {

namespace fs = quarn::filesystem;

// Unreadable directories are reported and left out; their siblings still count.
std::uintmax_t bytes_below(const fs::path& dir) {
  std::uintmax_t total = 0;
  std::vector<fs::path> pending{dir};
  while (!pending.empty()) {
    const fs::path current = pending.back();
    pending.pop_back();
    quarn::system::error_code ec;  // a failure ends the reading of `current` only
    for (fs::directory_iterator it(current, ec), end; !ec && it != end; it.increment(ec)) {
      if (it->is_symlink()) continue;
      if (it->is_directory()) {
        pending.push_back(it->path());
      } else if (it->is_regular_file()) {
        quarn::system::error_code size_error;
        const std::uintmax_t size = fs::file_size(it->path(), size_error);
        if (!size_error) total += size;
      }
    }
    if (ec) std::fprintf(stderr, "%s: %s\n", current.c_str(), ec.message().c_str());
  }
  return total;
}

TEST(ReadmeWalk, UnreadableDirectoriesLeaveOutOnlyThemselves) {
  quarn_test::temp_tree tree;
  ASSERT_EQ(::chmod(tree.root().c_str(), 0755), 0);
  // 20 readable bytes. Every subdirectory also holds a locked directory; with four of them, a
  // walk that gives up on a directory at its first failure misses files in all but rare
  // listing orders.
  quarn_test::write_file(tree / "top", std::string(4, 'x'));
  std::vector<fs::path> locked;
  for (const char* name : {"d1", "d2", "d3", "d4"}) {
    const fs::path sub = tree / name;
    fs::create_directories(sub / "locked");
    quarn_test::write_file(sub / "locked/hidden", std::string(1000, 'x'));
    quarn_test::write_file(sub / "f1", "xx");
    quarn_test::write_file(sub / "f2", "xx");
    ASSERT_EQ(::chmod((sub / "locked").c_str(), 0), 0);
    locked.push_back(sub / "locked");
  }
  std::uintmax_t total = 0;
  {
    quarn_test::unprivileged_scope unprivileged;
    total = bytes_below(tree.root());
  }
  EXPECT_EQ(total, 20u);
  for (const fs::path& dir : locked) ::chmod(dir.c_str(), 0755);
}

}  // namespace
