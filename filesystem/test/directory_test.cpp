// Directory iteration, single-level and recursive, against real trees.
#include "temp_tree.hpp"

#include <quarn/filesystem.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <vector>

namespace {

namespace fs = quarn::filesystem;
using quarn::system::error_code;
using quarn_test::temp_tree;
using quarn_test::unprivileged_scope;
using quarn_test::write_file;

// A set, because the system lists entries in no fixed order.
std::set<std::string> names(fs::directory_iterator it) {
  std::set<std::string> out;
  for (const auto& e : it) out.insert(e.path().filename().string());
  return out;
}

// Paths below root, as relative strings, in the order the walk visits them.
std::vector<std::string> walk(const fs::path& root, fs::directory_options opts = fs::dir_none) {
  std::vector<std::string> out;
  // The iterator is built without an error_code, so a failure during the walk throws and fails the
  // test that called it.
  for (fs::recursive_directory_iterator it(root, opts), end; it != end; ++it)
    out.push_back(it->path().lexically_relative(root).string());
  return out;
}

std::set<std::string> as_set(const std::vector<std::string>& v) { return {v.begin(), v.end()}; }

class Directory : public ::testing::Test {
 protected:
  // Must be declared before top, which is initialised from it.
  temp_tree tree;
  const fs::path top = tree / "top";

  void SetUp() override {
    // Reachable for the unprivileged identity of the permission tests.
    ASSERT_EQ(::chmod(tree.root().c_str(), 0755), 0);
    fs::create_directories(top / "sub/inner");
    write_file(top / "file", "f");
    write_file(top / ".hidden", "h");
    // A legal name that starts like "." and ".."; a filter that compared just the beginning would
    // lose it.
    write_file(top / "...", "d");
    write_file(top / "sub/inner/leaf", "l");
  }
};

TEST_F(Directory, ListsEntriesWithKindsAndNeverDotOrDotDot) {
  fs::create_symlink("file", top / "link");
  EXPECT_EQ(names(fs::directory_iterator(top)),
            (std::set<std::string>{"file", ".hidden", "...", "sub", "link"}));
  // Starting from "top/" must yield the same paths as "top", without a doubled separator.
  for (const fs::path& start : {top, fs::path(top.string() + "/")}) {
    for (const auto& e : fs::directory_iterator(start)) {
      SCOPED_TRACE(e.path().string());
      EXPECT_EQ(e.path(), top / e.path().filename());
      EXPECT_EQ(e.path().string().find("//"), std::string::npos);
      const std::string name = e.path().filename().string();
      if (name == "sub") {
        EXPECT_TRUE(e.is_directory());
      }
      if (name == "file") {
        EXPECT_TRUE(e.is_regular_file());
      }
      if (name == "link") {
        // The listing shows the link itself, while is_regular_file() looks at what it leads to,
        // here "file" beside it.
        EXPECT_TRUE(e.is_symlink());
        EXPECT_TRUE(e.is_regular_file());  // looked up on demand
      }
    }
  }
  // The root already ends in a separator, so its entries must read "/name" and not "//name".
  const fs::directory_iterator root_it("/");
  ASSERT_NE(root_it, fs::directory_iterator());
  EXPECT_EQ(root_it->path().string().rfind("/", 0), 0u);
  EXPECT_NE(root_it->path().string()[1], '/');
}

// The descriptors behind open iterators must not leak into programs that another thread starts.
TEST_F(Directory, OpenDirectoriesAreCloseOnExec) {
  // Kept open and not advanced, so one level and therefore one descriptor is expected below.
  const fs::recursive_directory_iterator it(top);
  // The links in /proc/self/fd show resolved paths, so top has to be resolved before it can be
  // compared.
  const fs::path real_top = fs::canonical(top);
  int checked = 0;
  for (const auto& e : fs::directory_iterator("/proc/self/fd")) {
    error_code ec;
    if (fs::read_symlink(e.path(), ec) != real_top) continue;
    const int fd = std::stoi(e.path().filename().string());
    EXPECT_TRUE(::fcntl(fd, F_GETFD) & FD_CLOEXEC) << fd;
    ++checked;
  }
  // Without this count the test would pass even if no descriptor had been found and checked.
  EXPECT_EQ(checked, 1);
}

TEST_F(Directory, EmptyDirectoryIsTheEndAtOnce) {
  fs::create_directory(tree / "empty");
  // Starts with an unrelated error, so the checks show that reaching the end at once clears ec.
  error_code ec(EBADMSG, quarn::system::generic_category());
  EXPECT_EQ(fs::directory_iterator(tree / "empty", ec), fs::directory_iterator());
  EXPECT_FALSE(ec);
  EXPECT_EQ(fs::recursive_directory_iterator(tree / "empty", ec), fs::recursive_directory_iterator());
  EXPECT_FALSE(ec);
}

TEST_F(Directory, CopiesShareOnePositionAndRefreshReadsPermissions) {
  fs::directory_iterator a(top);
  fs::directory_iterator b = a;
  const fs::path first = a->path();
  // Advancing b must move a as well, since copies refer to one position; the entry a shows is then
  // no longer the first.
  ++b;
  EXPECT_NE(a->path(), first);
  EXPECT_EQ(a, b);

  fs::directory_entry entry(top / "file");
  // This query gives the entry a status before the mode changes, so the check after refresh()
  // shows that the file was read again.
  EXPECT_EQ(entry.symlink_status().kind(), fs::file_kind::regular);
  ASSERT_EQ(::chmod((top / "file").c_str(), 0640), 0);
  entry.refresh();
  EXPECT_EQ(entry.status().permissions(), fs::perms(0640));
  // An entry can be made for a path that does not exist; the error appears when refresh() looks it
  // up.
  fs::directory_entry gone(tree / "gone");
  error_code ec;
  gone.refresh(ec);
  EXPECT_EQ(ec.value(), ENOENT);
  EXPECT_FALSE(gone.exists());
}

TEST_F(Directory, StateAllocationRefusesSizesThatWrapAround) {
  using imp = fs::detail::dir_itr_imp;
  // The sum of both sizes must not wrap: sizeof(imp) plus SIZE_MAX comes out as sizeof(imp) - 1,
  // far too small a block.
  EXPECT_EQ(imp::operator new(sizeof(imp), SIZE_MAX), nullptr);
  EXPECT_EQ(imp::operator new(sizeof(imp), SIZE_MAX - 8), nullptr);
  // Here the rounding of the first size is what wraps: SIZE_MAX - 3 plus 15 comes out as 11.
  EXPECT_EQ(imp::operator new(SIZE_MAX - 3, 1), nullptr);
  void* block = imp::operator new(sizeof(imp), 100);
  ASSERT_NE(block, nullptr);
  // The whole block is there and zeroed (the address sanitizer checks the extent).
  auto* bytes = static_cast<unsigned char*>(block);
  // The object's size rounded up to a multiple of 16, where the extra bytes start: 40 would give
  // 55 / 16 = 3, so 48.
  const std::size_t rounded = (sizeof(imp) + 15) / 16 * 16;
  EXPECT_TRUE(std::all_of(bytes, bytes + rounded + 100, [](unsigned char c) { return c == 0; }));
  imp::operator delete(block, std::size_t(100));
}

TEST_F(Directory, RecursiveWalkVisitsEverythingDepthFirst) {
  const std::vector<std::string> visited = walk(top);
  EXPECT_EQ(as_set(visited), (std::set<std::string>{"file", ".hidden", "...", "sub", "sub/inner",
                                                    "sub/inner/leaf"}));
  const auto pos = [&](const char* s) { return std::find(visited.begin(), visited.end(), s) - visited.begin(); };
  EXPECT_LT(pos("sub"), pos("sub/inner"));
  // leaf is the sole entry of inner, so a depth-first walk has to show it directly after inner,
  // whatever order the system lists.
  EXPECT_EQ(pos("sub/inner") + 1, pos("sub/inner/leaf"));

  fs::recursive_directory_iterator it(top);
  while (it->path().filename() != "leaf") ++it;
  // Entries of top have depth 0, so sub is at 0, inner at 1 and leaf at 2.
  EXPECT_EQ(it.depth(), 2);
}

TEST_F(Directory, LinksAreEnteredOnlyWhenAsked) {
  fs::create_directory_symlink("sub", top / "dir_link");
  fs::create_symlink("missing", top / "dangling");
  const auto plain = as_set(walk(top));
  // Without dir_follow_links both links are listed as entries, and neither is entered or reported
  // as an error.
  EXPECT_TRUE(plain.count("dir_link") && plain.count("dangling"));
  EXPECT_FALSE(plain.count("dir_link/inner"));

  // Removed for this walk, because a dangling link is an error when links are followed, as the
  // next part shows.
  fs::remove(top / "dangling");
  const auto followed = as_set(walk(top, fs::dir_follow_links));
  EXPECT_TRUE(followed.count("dir_link/inner/leaf"));

  fs::create_symlink("missing", top / "dangling");
  error_code ec;
  fs::recursive_directory_iterator it(top, fs::dir_follow_links, ec);
  // Stops at an error as well as at the end; the checks below expect both, since a failed
  // increment leaves the end iterator.
  for (; it != fs::recursive_directory_iterator() && !ec; it.increment(ec)) {}
  EXPECT_EQ(ec.value(), ENOENT);
  EXPECT_EQ(it, fs::recursive_directory_iterator());
  // With dir_skip_dangling the link is still listed; it is just not treated as a directory that
  // failed to open.
  const auto skipped = as_set(walk(top, fs::dir_follow_links | fs::dir_skip_dangling));
  EXPECT_TRUE(skipped.count("dangling") && skipped.count("dir_link/inner/leaf"));
}

TEST_F(Directory, PopAndNoDescend) {
  fs::recursive_directory_iterator it(top);
  while (it->path().filename() != "inner") ++it;
  // The iterator stands inside sub, so pop() drops the rest of sub and goes on in top, where each
  // remaining entry has depth 0.
  it.pop();
  for (; it != fs::recursive_directory_iterator(); ++it) EXPECT_EQ(it.depth(), 0);

  fs::recursive_directory_iterator level0(top);
  // At depth 0 there is no outer level to return to, so pop() ends the walk.
  level0.pop();
  EXPECT_EQ(level0, fs::recursive_directory_iterator());

  std::vector<std::string> visited;
  for (fs::recursive_directory_iterator walker(top); walker != fs::recursive_directory_iterator(); ++walker) {
    visited.push_back(walker->path().lexically_relative(top).string());
    if (walker->path().filename() == "sub") {
      // Has to come before the increment, which is the step that would enter sub. sub itself has
      // been visited by then and stays in the result.
      walker.disable_recursion_pending();
      EXPECT_FALSE(walker.recursion_pending());
    }
  }
  EXPECT_EQ(as_set(visited), (std::set<std::string>{"file", ".hidden", "...", "sub"}));
}

// A directory swapped for a link to a directory outside the tree between two increments is
// not entered: nothing outside is listed.
TEST_F(Directory, SwappedDirectoryIsNotFollowedOutOfTheTree) {
  const fs::path outside = tree / "outside";
  fs::create_directory(outside);
  write_file(outside / "secret", "s");
  std::vector<std::string> visited;
  for (fs::recursive_directory_iterator it(top); it != fs::recursive_directory_iterator(); ++it) {
    visited.push_back(it->path().lexically_relative(top).string());
    if (it->path().filename() == "sub") {
      // The iterator stands on sub but has not opened it yet, so the increment that follows meets
      // the link in place of the directory it listed.
      fs::rename(top / "sub", tree / "sub_moved");
      fs::create_directory_symlink(outside, top / "sub");
    }
  }
  for (const std::string& v : visited) EXPECT_EQ(v.find("secret"), std::string::npos) << v;
  // The original directory moved away with its content, so inner must not show up under the old
  // name either.
  EXPECT_FALSE(as_set(visited).count("sub/inner"));
  EXPECT_TRUE(fs::exists(outside / "secret"));
}

// An entry that disappears after it was listed is passed over, not an error.
TEST_F(Directory, VanishedEntryDoesNotEndTheWalk) {
  // A second directory with content: its entry later/x proves that the walk still descends,
  // whether it is listed before or after sub.
  fs::create_directories(top / "later/x");
  std::set<std::string> visited;
  error_code ec;
  for (fs::recursive_directory_iterator it(top, ec); it != fs::recursive_directory_iterator(); it.increment(ec)) {
    ASSERT_FALSE(ec) << ec.full_text();
    visited.insert(it->path().lexically_relative(top).string());
    // Removed after it was listed and before it is entered, so the next increment finds nothing to
    // open.
    if (it->path().filename() == "sub") fs::remove_all(top / "sub");
  }
  EXPECT_TRUE(visited.count("file") && visited.count("later/x"));
  EXPECT_FALSE(visited.count("sub/inner"));
}

// Adds a directory inside sub that the walking user cannot open. Root ignores permission bits, so
// under root the tests switch identity and mode 0700 shuts that user out; otherwise mode 0 shuts
// out the owner.
class DirectoryPermissions : public Directory {
 protected:
  const fs::path locked = top / "sub/locked";
  void SetUp() override {
    Directory::SetUp();
    fs::create_directories(locked / "deep");
    // Closed to everyone but root; the tests read it as another user.
    ASSERT_EQ(::chmod(locked.c_str(), ::geteuid() == 0 ? 0700 : 0), 0);
  }
  // Gives access back before the fixture's tree is destroyed, since its owner could not list a
  // directory of mode 0.
  void TearDown() override { ::chmod(locked.c_str(), 0700); }
};

TEST_F(DirectoryPermissions, DeniedDirectoryFailsOrIsSkippedOnRequest) {
  unprivileged_scope unprivileged;
  error_code ec;
  fs::directory_iterator it(locked, ec);
  EXPECT_EQ(ec.value(), EACCES);
  // With dir_skip_denied a refused start directory looks like an empty one: the end iterator and
  // no error.
  fs::directory_iterator skipped(locked, fs::dir_skip_denied, ec);
  EXPECT_FALSE(ec);
  EXPECT_EQ(skipped, fs::directory_iterator());
}

TEST_F(DirectoryPermissions, DeniedSubdirectoryIsAnErrorEvenWhenSkippingDenied) {
  unprivileged_scope unprivileged;
  error_code ec;
  // top itself can be opened, so construction succeeds; the refusal comes from the increment that
  // tries to enter locked, and the option does not cover that.
  fs::recursive_directory_iterator it(top, fs::dir_skip_denied, ec);
  while (it != fs::recursive_directory_iterator() && !ec) it.increment(ec);
  EXPECT_EQ(ec.value(), EACCES);
  EXPECT_EQ(it, fs::recursive_directory_iterator());
  // The same refusal through the throwing ++. The text is compared by its beginning, because the
  // system's message follows it.
  try {
    for (fs::recursive_directory_iterator thrower(top); thrower != fs::recursive_directory_iterator(); ++thrower) {}
    ADD_FAILURE() << "no exception";
  } catch (const fs::filesystem_error& e) {
    EXPECT_EQ(std::string(e.what()).rfind("filesystem::recursive_directory_iterator increment error: ", 0), 0u);
    EXPECT_TRUE(e.path1().empty());
  }
}

TEST_F(DirectoryPermissions, PopOnFailureLeavesTheFailingDirectoryAndGoesOn) {
  // More siblings of sub, so that entries of top are likely to remain after the failure, whichever
  // order the system lists them in.
  for (const char* name : {"u1", "u2", "u3"}) write_file(top / name, name);
  unprivileged_scope unprivileged;
  std::set<std::string> visited;
  int errors = 0;
  error_code ec;
  // The loop condition leaves out ec on purpose: with dir_pop_on_failure an increment may report
  // an error and still stand on a valid entry.
  for (fs::recursive_directory_iterator it(top, fs::dir_pop_on_failure, ec);
       it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (ec) ++errors;
    if (it != fs::recursive_directory_iterator())
      visited.insert(it->path().lexically_relative(top).string());
  }
  // If the failing increment also reaches the end, the loop body does not run again, so that error
  // is counted here. After a clean finish ec is empty and adds nothing.
  if (ec) ++errors;
  EXPECT_EQ(errors, 1);
  // These lie outside the failing directory, so they must be seen whether they were listed before
  // or after it.
  EXPECT_TRUE(visited.count("u1") && visited.count("u2") && visited.count("u3") && visited.count("file"));
  EXPECT_FALSE(visited.count("sub/locked/deep"));
}

}  // namespace
