// A directory swapped for a symbolic link to the outside in the instant between the walk's
// lookup of the entry and its open. This binary replaces openat: on the armed name, the swap
// happens just before the real call.
#include "temp_tree.hpp"

#include <quarn/filesystem.hpp>

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

namespace fs = quarn::filesystem;
using quarn_test::read_file;
using quarn_test::temp_tree;
using quarn_test::write_file;

// The entry to swap on its next open as a directory, and what to point it at.
std::string armed_name;
std::string moved_to;
std::string link_target;
int swaps = 0;

void swap_now(int dir_fd, const char* name) {
  armed_name.clear();
  ++swaps;
  ::syscall(SYS_renameat, dir_fd, name, AT_FDCWD, moved_to.c_str());
  ::syscall(SYS_symlinkat, link_target.c_str(), dir_fd, name);
}

}  // namespace

// Visible, so that the library's calls bind to this definition rather than the C library's.
extern "C" QUARN_SYMBOL_VISIBLE int openat(int dir_fd, const char* name, int flags, ...) {
  mode_t mode = 0;
  if (flags & (O_CREAT | O_TMPFILE)) {
    va_list args;
    va_start(args, flags);
    mode = static_cast<mode_t>(va_arg(args, int));
    va_end(args);
  }
  if (!armed_name.empty() && (flags & O_DIRECTORY) && armed_name == name) swap_now(dir_fd, name);
  return static_cast<int>(::syscall(SYS_openat, dir_fd, name, flags, mode));
}

namespace {

class Swap : public ::testing::Test {
 protected:
  temp_tree tree;
  const fs::path top = tree / "top";
  const fs::path outside = tree / "outside";
  void SetUp() override {
    fs::create_directories(top / "victim/inner");
    write_file(top / "victim/inner/v", "v");
    write_file(top / "keep_me_not", "x");
    fs::create_directory(outside);
    write_file(outside / "secret", "s");
    armed_name = "victim";
    moved_to = (tree / "moved").string();
    link_target = outside.string();
    swaps = 0;
  }
  void TearDown() override { armed_name.clear(); }
};

TEST_F(Swap, RemoveAllRemovesTheLinkAndNothingOutside) {
  EXPECT_EQ(fs::remove_all(top), 3u);  // keep_me_not, the link, top
  EXPECT_EQ(swaps, 1);
  EXPECT_FALSE(fs::exists(top));
  EXPECT_EQ(read_file(outside / "secret"), "s");
  EXPECT_EQ(read_file(tree / "moved/inner/v"), "v");
}

TEST_F(Swap, RecursiveIterationDoesNotListTheOutside) {
  std::vector<std::string> visited;
  for (fs::recursive_directory_iterator it(top), end; it != end; ++it)
    visited.push_back(it->path().lexically_relative(top).string());
  EXPECT_EQ(swaps, 1);
  for (const std::string& v : visited) {
    EXPECT_EQ(v.find("secret"), std::string::npos) << v;
    EXPECT_EQ(v.find("inner"), std::string::npos) << v;
  }
}

}  // namespace
