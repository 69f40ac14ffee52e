// copy and remove_all over real trees, including trees deeper than a small thread stack
// could walk by recursion.
#include "temp_tree.hpp"

#include <quarn/filesystem.hpp>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <functional>
#include <pthread.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = quarn::filesystem;
using quarn::system::error_code;
using quarn_test::read_file;
using quarn_test::temp_tree;
using quarn_test::write_file;

// Lists what lies below root as relative paths, with "@" after a symbolic link and "/" after a
// directory, so one comparison checks both names and kinds. The link test comes first, so a link
// to a directory is marked as a link. A set makes the result independent of the order in which the
// system returns entries.
std::set<std::string> tree_listing(const fs::path& root) {
  std::set<std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(root))
    out.insert(e.path().lexically_relative(root).string() + (e.is_symlink() ? "@" : e.is_directory() ? "/" : ""));
  return out;
}

// Each test starts from six entries below src: a, a/b, three files and one link. The removal
// counts further down depend on that number.
class Tree : public ::testing::Test {
 protected:
  // Must stay declared before src, whose initializer uses it.
  temp_tree tree;
  const fs::path src = tree / "src";
  void SetUp() override {
    fs::create_directories(src / "a/b");
    write_file(src / "top.txt", "top");
    write_file(src / "a/mid.txt", "mid");
    write_file(src / "a/b/low.txt", "low");
    fs::create_symlink("top.txt", src / "link");
  }
};

TEST_F(Tree, CopyOneLevelOrTheWholeTree) {
  // Without the recursive option the copy takes the files directly in a and creates b, but leaves
  // b empty: low.txt is missing from the listing.
  fs::copy(src / "a", tree / "one", fs::copy_none);
  EXPECT_EQ(tree_listing(tree / "one"), (std::set<std::string>{"mid.txt", "b/"}));

  fs::copy(src, tree / "all", fs::copy_recursive | fs::copy_symlinks_as_links);
  EXPECT_EQ(tree_listing(tree / "all"), tree_listing(src));
  EXPECT_EQ(read_file(tree / "all/a/b/low.txt"), "low");
  EXPECT_EQ(fs::read_symlink(tree / "all/link"), "top.txt");

  // The exists call below follows links, and top.txt is copied next to where the link would be, so
  // a copied link would resolve and be noticed.
  fs::copy(src, tree / "nolinks", fs::copy_recursive | fs::copy_skip_symlinks);
  EXPECT_FALSE(fs::exists(tree / "nolinks/link"));
  fs::copy(src, tree / "dirs", fs::copy_recursive | fs::copy_directories_only | fs::copy_skip_symlinks);
  EXPECT_EQ(tree_listing(tree / "dirs"), (std::set<std::string>{"a/", "a/b/"}));
}

TEST_F(Tree, CopyOfFilesAndLinksInEveryForm) {
  fs::create_directory(tree / "into");
  fs::copy(src / "top.txt", tree / "into");
  EXPECT_EQ(read_file(tree / "into/top.txt"), "top");
  // The count becomes 2 because the original name and the new one share one inode.
  fs::copy(src / "top.txt", tree / "hard", fs::copy_as_hard_links);
  EXPECT_EQ(fs::hard_link_count(src / "top.txt"), 2u);
  fs::copy(src / "a/mid.txt", tree / "into/abs", fs::copy_as_symlinks);
  EXPECT_EQ(fs::read_symlink(tree / "into/abs"), src / "a/mid.txt");
  // A relative source gets a link relative to the link's own directory.
  const fs::path saved_cwd = fs::current_path();
  // The relative sources and targets below resolve against the working directory, so it has to be
  // the tree's root while they are copied. It is put back before the results are read.
  fs::current_path(tree.root());
  fs::copy("src/a/mid.txt", "into/sym", fs::copy_as_symlinks);
  fs::copy("src/top.txt", "src/top_link", fs::copy_as_symlinks);
  fs::current_path(saved_cwd);
  // The link lives in into, so src/a/mid.txt needs one step up first. For src/top_link, source and
  // link share a directory and the bare name is enough.
  EXPECT_EQ(fs::read_symlink(tree / "into/sym"), "../src/a/mid.txt");
  EXPECT_EQ(read_file(tree / "into/sym"), "mid");
  EXPECT_EQ(fs::read_symlink(tree / "src/top_link"), "top.txt");
  error_code ec;
  fs::copy(src / "link", tree / "bare", ec);
  EXPECT_FALSE(ec);  // followed: the link's target is copied
  EXPECT_EQ(read_file(tree / "bare"), "top");
  fs::copy(src / "link", tree / "lnk", fs::copy_symlinks_as_links);
  EXPECT_TRUE(fs::is_symlink(tree / "lnk"));
  // Symbolic links are made for files only, so a directory as source gives EISDIR.
  fs::copy(src, tree / "x", fs::copy_as_symlinks, ec);
  EXPECT_EQ(ec, error_code(EISDIR, quarn::system::generic_category()));
}

TEST_F(Tree, CopyStopsAtTheFirstFailingEntry) {
  fs::create_directory(tree / "dst");
  write_file(tree / "dst/top.txt", "existing");
  error_code ec;
  // No option says what to do with existing files, so the one already in dst is an error and keeps
  // its content.
  fs::copy(src, tree / "dst", fs::copy_recursive, ec);
  EXPECT_EQ(ec.value(), EEXIST);
  EXPECT_EQ(read_file(tree / "dst/top.txt"), "existing");
  try {
    fs::copy(src, tree / "dst", fs::copy_recursive);
    ADD_FAILURE() << "no exception";
  } catch (const fs::filesystem_error& e) {
    // A result of 0 from rfind with start 0 means that the text begins with this prefix. Only the
    // prefix is checked, as directory order decides which file collides first.
    EXPECT_EQ(std::string(e.what()).rfind("quarn::filesystem::copy_file: ", 0), 0u);
  }
}

// A target below the source itself would feed the walk its own output; it is refused before
// anything is created, however the target names the source.
TEST_F(Tree, CopyOfADirectoryIntoItselfIsRefused) {
  // A second name for the source: a target reached through it shares no textual prefix with src.
  fs::create_directory_symlink(src, tree / "src_link");
  struct refused_case {
    const char* name;
    fs::path to;
    fs::copy_options options;
  };
  const refused_case cases[] = {
      {"direct child", src / "copy", fs::copy_recursive},
      {"deeper, one level", src / "a/b/copy", fs::copy_none},
      {"deeper, whole tree", src / "a/b/copy", fs::copy_recursive},
      {"through a link", tree / "src_link/a/copy", fs::copy_recursive},
      {"through a dot-dot", src / "a/../a/copy", fs::copy_recursive},
  };
  const std::set<std::string> before = tree_listing(src);
  for (const refused_case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts with an unrelated error, so the check below proves that copy replaced it.
    error_code ec(EIO, quarn::system::system_category());
    fs::copy(src, c.to, c.options, ec);
    EXPECT_EQ(ec, error_code(EINVAL, quarn::system::generic_category()));
    EXPECT_EQ(tree_listing(src), before);
    try {
      fs::copy(src, c.to, c.options);
      ADD_FAILURE() << "no exception";
    } catch (const fs::filesystem_error& e) {
      EXPECT_EQ(e.code(), error_code(EINVAL, quarn::system::generic_category()));
      EXPECT_EQ(e.path1(), src);
      EXPECT_EQ(e.path2(), c.to);
    }
  }
  // A sibling whose name begins like the source is not inside it.
  fs::copy(src, tree / "src_copy", fs::copy_recursive | fs::copy_symlinks_as_links);
  EXPECT_EQ(tree_listing(tree / "src_copy"), before);
}

TEST_F(Tree, RemoveAllCounts) {
  error_code ec;
  EXPECT_EQ(fs::remove_all(tree / "missing"), 0u);
  // This leaves src/link dangling; the removal of src below must still count the link itself.
  EXPECT_EQ(fs::remove_all(src / "top.txt", ec), 1u);
  EXPECT_FALSE(ec);
  // Five entries below src (a, a/b, a/mid.txt, a/b/low.txt, link) plus src itself.
  EXPECT_EQ(fs::remove_all(src), 6u);
  EXPECT_FALSE(fs::exists(src));
}

TEST_F(Tree, RemoveAllRemovesLinksNotTheirTargets) {
  const fs::path outside = tree / "outside";
  fs::create_directory(outside);
  write_file(outside / "keep", "k");
  fs::create_directory_symlink(outside, src / "a/out_link");
  // The six entries of the fixture, out_link and src make 8; outside and keep are not counted.
  EXPECT_EQ(fs::remove_all(src), 8u);
  EXPECT_EQ(read_file(outside / "keep"), "k");
}

// Runs the call on a thread with a 256 KiB stack.
void run_on_small_stack(const std::function<void()>& call) {
  pthread_attr_t attributes;
  ASSERT_EQ(::pthread_attr_init(&attributes), 0);
  ASSERT_EQ(::pthread_attr_setstacksize(&attributes, 256 * 1024), 0);
  pthread_t thread;
  // A lambda without captures converts to the plain function pointer that pthread_create takes.
  // The callable travels as a pointer to the caller's object, which stays valid because the thread
  // is joined before this function returns.
  auto trampoline = [](void* arg) -> void* {
    (*static_cast<const std::function<void()>*>(arg))();
    return nullptr;
  };
  ASSERT_EQ(::pthread_create(&thread, &attributes, trampoline, const_cast<std::function<void()>*>(&call)), 0);
  ::pthread_join(thread, nullptr);
  ::pthread_attr_destroy(&attributes);
}

// Spread over 2000 levels, a 256 KiB stack leaves about 131 bytes a level, too little for a walk
// that recurses once per directory. With /tmp as the base, the deepest path has 25 + 2 * 2000 =
// 4025 characters, just under Linux's PATH_MAX of 4096.
constexpr int deep_levels = 2000;

// root/d/d/.../d, deep_levels directories, made level by level relative to the previous one.
void make_deep_tree(const fs::path& root) {
  fs::create_directory(root);
  int fd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  for (int i = 0; i < deep_levels; ++i) {
    ASSERT_EQ(::mkdirat(fd, "d", 0755), 0);
    // The parent is closed before the result is checked, so at most two levels are open at once
    // and a failed open does not leak the parent.
    const int next = ::openat(fd, "d", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ::close(fd);
    ASSERT_GE(next, 0);
    fd = next;
  }
  ::close(fd);
}

TEST(DeepTree, IterationCopyAndRemovalNeedNoDeepStack) {
  temp_tree tree;
  const fs::path deep = tree / "deep";
  make_deep_tree(deep);
  int entries = 0, deepest = 0;
  std::uintmax_t removed_copy = 0, removed = 0;
  error_code copy_error, remove_error;
  // The thread only records results in the locals above; they are checked after it has been
  // joined.
  run_on_small_stack([&] {
    for (fs::recursive_directory_iterator it(deep), end; it != end; ++it) {
      ++entries;
      deepest = std::max(deepest, it.depth());
    }
    fs::copy(deep, tree / "c", fs::copy_recursive, copy_error);
    removed_copy = fs::remove_all(tree / "c");
    removed = fs::remove_all(deep, remove_error);
  });
  EXPECT_EQ(entries, deep_levels);
  // Depth counts from 0 for entries directly in deep, so the last of 2000 levels has depth 1999.
  // Removal also counts the top directory, which gives 2001.
  EXPECT_EQ(deepest, deep_levels - 1);
  EXPECT_FALSE(copy_error) << copy_error.full_text();
  EXPECT_EQ(removed_copy, std::uintmax_t(deep_levels) + 1);
  EXPECT_FALSE(remove_error) << remove_error.full_text();
  EXPECT_EQ(removed, std::uintmax_t(deep_levels) + 1);
  EXPECT_FALSE(fs::exists(deep));
}

}  // namespace
