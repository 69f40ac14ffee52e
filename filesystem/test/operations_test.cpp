// Status and single-entry operations against real files in a temporary directory.
#include "temp_tree.hpp"

#include <quarn/filesystem.hpp>

#include <gtest/gtest.h>

#include <cstring>
#include <dlfcn.h>
#include <functional>
#include <set>
#include <sys/mount.h>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace {

namespace fs = quarn::filesystem;
using quarn::system::error_code;
using quarn_test::read_file;
using quarn_test::temp_tree;
using quarn_test::write_file;

// Gives the part of an error text that follows the operation name. On Linux ENOENT is 2, so it
// yields "No such file or directory [system:2]"; taking the words from strerror keeps the
// expectation in step with the C library.
std::string system_text(int value) {
  return std::string(std::strerror(value)) + " [system:" + std::to_string(value) + "]";
}

std::string quoted(const fs::path& p) { return "\"" + p.string() + "\""; }

// One failing call of an operation, made through the exported worker so that the same call
// runs in both forms: with a null error_code pointer (throws) and with one (stores).
struct failure_row {
  // The name without the "quarn::filesystem::" prefix, which the loop puts in front.
  const char* text;
  int value;
  // Checked twice: inside the brackets of the text and against the name of the code's category.
  const char* category;
  // Runs twice per row, first with a null pointer and then with an error_code, so a call must
  // leave nothing behind that would make the second run end differently.
  std::function<void(error_code*)> call;
  // An empty path means two things: the text shows no such path, and the exception's accessor must
  // return an empty one.
  fs::path path1;
  fs::path path2;
};

// Gives each test a temporary tree of its own with one regular file and one empty directory.
// Nothing is created at the other two paths, so they serve as ready-made failures.
class Operations : public ::testing::Test {
 protected:
  // Must stay the first member: the paths below are initialised from it in declaration order, and
  // it is destroyed after them.
  temp_tree tree;
  const fs::path file = tree / "file";
  const fs::path dir = tree / "dir";
  const fs::path missing = tree / "missing";
  // One component of 300 characters exceeds the 255 bytes that Linux file systems commonly allow,
  // so lookups fail with ENAMETOOLONG whatever rights the user has.
  const fs::path too_long = tree.root() / std::string(300, 'n');

  // The five bytes written here are what the size, rename and resize checks count on. A derived
  // fixture that overrides this has to call it first.
  void SetUp() override {
    write_file(file, "hello");
    fs::create_directory(dir);
  }
};

// Drives a table of failing calls through both error forms. The lambdas capture the paths by
// reference, so the locals they use have to live until the loop is done.
TEST_F(Operations, FailuresCarryTheOperationTextCodeAndPaths) {
  namespace d = fs::detail;
  const fs::path link = tree / "link";
  fs::create_symlink("target", link);
  // Makes the directory non-empty, without which the "remove" row would succeed instead of giving
  // ENOTEMPTY.
  write_file(dir / "x", "x");
  // A path that goes through a regular file, which the system reports as ENOTDIR rather than
  // ENOENT.
  const fs::path under_file = file / "x";
  const fs::path abs_missing = missing;
  // Some rows pin down less obvious rules. A directory has no file_size and gives ENOSYS;
  // create_directory refuses a regular file as its template with ENOTDIR; create_directories names
  // the ancestor that stopped it as the second path; copying a file onto itself gives EEXIST even
  // with overwriting allowed; the largest uintmax_t is refused as a new size with EFBIG.
  const std::vector<failure_row> rows = {
      {"status", ENAMETOOLONG, "system", [&](error_code* ec) { d::status(too_long, ec); }, too_long, {}},
      {"symlink_status", ENAMETOOLONG, "system", [&](error_code* ec) { d::symlink_status(too_long, ec); }, too_long, {}},
      {"file_size", ENOENT, "system", [&](error_code* ec) { d::file_size(missing, ec); }, missing, {}},
      {"file_size", ENOSYS, "system", [&](error_code* ec) { d::file_size(dir, ec); }, dir, {}},
      {"hard_link_count", ENOENT, "system", [&](error_code* ec) { d::hard_link_count(missing, ec); }, missing, {}},
      {"is_empty", ENOENT, "system", [&](error_code* ec) { d::is_empty(missing, ec); }, missing, {}},
      {"last_write_time", ENOENT, "system", [&](error_code* ec) { d::last_write_time(missing, ec); }, missing, {}},
      {"last_write_time", ENOENT, "system", [&](error_code* ec) { d::last_write_time(missing, 0, ec); }, missing, {}},
      {"creation_time", ENOSYS, "system", [&](error_code* ec) { d::creation_time(file, ec); }, file, {}},
      // A missing path is the lookup's failure, in the lookup's category.
      {"permissions", ENOENT, "system", [&](error_code* ec) { d::permissions(missing, fs::owner_all, ec); }, missing, {}},
      {"permissions", ENOTDIR, "system", [&](error_code* ec) { d::permissions(under_file, fs::perms_add | fs::owner_all, ec); }, under_file, {}},
      {"permissions", ENAMETOOLONG, "system", [&](error_code* ec) { d::permissions(too_long, fs::owner_all, ec); }, too_long, {}},
      {"equivalent", ENOENT, "system", [&](error_code* ec) { d::equivalent_v4(missing, file, ec); }, missing, file},
      {"equivalent", ENOENT, "system", [&](error_code* ec) { d::equivalent_v3(missing, missing, ec); }, missing, missing},
      {"create_directory", ENOENT, "system", [&](error_code* ec) { d::create_directory(missing / "x", nullptr, ec); }, missing / "x", {}},
      {"create_directory", ENOTDIR, "system", [&](error_code* ec) { d::create_directory(missing, &file, ec); }, missing, file},
      {"create_directories", ENOTDIR, "system", [&](error_code* ec) { d::create_directories(under_file / "y", ec); }, under_file / "y", under_file},
      {"create_directories", EINVAL, "generic", [&](error_code* ec) { d::create_directories(fs::path(), ec); }, {}, {}},
      {"create_symlink", EEXIST, "system", [&](error_code* ec) { d::create_symlink("t", file, ec); }, "t", file},
      {"create_directory_symlink", EEXIST, "system", [&](error_code* ec) { d::create_directory_symlink("t", file, ec); }, "t", file},
      {"create_hard_link", ENOENT, "system", [&](error_code* ec) { d::create_hard_link(missing, tree / "h", ec); }, missing, tree / "h"},
      {"read_symlink", EINVAL, "system", [&](error_code* ec) { d::read_symlink(file, ec); }, file, {}},
      {"copy_file", ENOENT, "system", [&](error_code* ec) { d::copy_file(missing, tree / "c", 0, ec); }, missing, tree / "c"},
      {"copy_file", EEXIST, "system", [&](error_code* ec) { d::copy_file(file, file, fs::copy_overwrite_existing, ec); }, file, file},
      {"copy", ENOENT, "system", [&](error_code* ec) { d::copy(missing, tree / "c", 0, ec); }, missing, tree / "c"},
      {"copy", EISDIR, "generic", [&](error_code* ec) { d::copy(dir, tree / "c", fs::copy_as_symlinks, ec); }, dir, tree / "c"},
      {"remove", ENOTEMPTY, "system", [&](error_code* ec) { d::remove(dir, ec); }, dir, {}},
      {"remove_all", ENAMETOOLONG, "system", [&](error_code* ec) { d::remove_all(too_long, ec); }, too_long, {}},
      {"rename", ENOENT, "system", [&](error_code* ec) { d::rename(missing, tree / "r", ec); }, missing, tree / "r"},
      {"resize_file", ENOENT, "system", [&](error_code* ec) { d::resize_file(missing, 1, ec); }, missing, {}},
      {"resize_file", EFBIG, "system", [&](error_code* ec) { d::resize_file(file, ~std::uintmax_t(0), ec); }, file, {}},
      {"space", ENOENT, "system", [&](error_code* ec) { d::space(missing, ec); }, missing, {}},
      {"current_path", ENOENT, "system", [&](error_code* ec) { d::current_path(missing, ec); }, missing, {}},
      {"canonical", ENOENT, "generic", [&](error_code* ec) { d::canonical_v4(missing, "/", ec); }, abs_missing, {}},
      {"weakly_canonical", ENAMETOOLONG, "system", [&](error_code* ec) { d::weakly_canonical_v4(too_long / "x", "/", ec); }, too_long / "x", {}},
      {"directory_iterator::construct", ENOENT, "system",
       [&](error_code* ec) { fs::directory_iterator it; d::directory_iterator_construct(it, missing, 0, nullptr, ec); }, missing, {}},
      {"directory_iterator::construct", ENOENT, "system",
       [&](error_code* ec) { fs::directory_iterator it; d::directory_iterator_construct(it, fs::path(), 0, nullptr, ec); }, {}, {}},
      {"directory_iterator::construct", ENOTDIR, "system",
       [&](error_code* ec) { fs::recursive_directory_iterator it; d::recursive_directory_iterator_construct(it, file, 0, ec); }, file, {}},
  };
  // Taken once, before the first call, so a descriptor left open by one row shows up at that row's
  // check.
  const int descriptors = quarn_test::open_descriptor_count();
  for (const failure_row& row : rows) {
    SCOPED_TRACE(std::string(row.text) + " " + std::strerror(row.value));
    // For file_size on the missing file this becomes "quarn::filesystem::file_size: No such file
    // or directory [system:2]", to which the path is added as ": " and the quoted name. A second
    // path follows after a comma.
    std::string expected = std::string("quarn::filesystem::") + row.text + ": " + std::strerror(row.value) +
                           " [" + row.category + ":" + std::to_string(row.value) + "]";
    if (!row.path1.empty()) expected += ": " + quoted(row.path1);
    if (!row.path2.empty()) expected += ", " + quoted(row.path2);
    try {
      row.call(nullptr);
      ADD_FAILURE() << "no exception";
    } catch (const fs::filesystem_error& e) {
      EXPECT_EQ(std::string(e.what()), expected);
      EXPECT_EQ(e.code().value(), row.value);
      EXPECT_STREQ(e.code().category().name(), row.category);
      EXPECT_EQ(e.path1(), row.path1);
      EXPECT_EQ(e.path2(), row.path2);
    }
    // Starts with a code that no row expects, so a worker that returned without storing its own
    // error would be noticed.
    error_code ec(EBADMSG, quarn::system::generic_category());
    row.call(&ec);
    EXPECT_EQ(ec.value(), row.value);
    EXPECT_STREQ(ec.category().name(), row.category);
    // Every descriptor opened on the way is closed again, failures included.
    EXPECT_EQ(quarn_test::open_descriptor_count(), descriptors);
  }
}

// Compares what is seen through a link with what is seen at the link itself, then checks how a
// missing file is reported.
TEST_F(Operations, StatusAndKinds) {
  const fs::path link = tree / "link";
  const fs::path dangling = tree / "dangling";
  fs::create_symlink(file, link);
  fs::create_symlink(missing, dangling);
  ASSERT_EQ(::mkfifo((tree / "fifo").c_str(), 0600), 0);

  struct row {
    fs::path p;
    fs::file_kind status;
    fs::file_kind symlink_status;
  };
  // The two columns differ only for the links: the dangling one is not_found when followed but a
  // symlink when not. The path through a regular file counts as not_found too, although the
  // system's error there is ENOTDIR.
  const row rows[] = {
      {file, fs::file_kind::regular, fs::file_kind::regular},
      {dir, fs::file_kind::directory, fs::file_kind::directory},
      {link, fs::file_kind::regular, fs::file_kind::symlink},
      {dangling, fs::file_kind::not_found, fs::file_kind::symlink},
      {tree / "fifo", fs::file_kind::fifo, fs::file_kind::fifo},
      {"/dev/null", fs::file_kind::character_device, fs::file_kind::character_device},
      {missing, fs::file_kind::not_found, fs::file_kind::not_found},
      {file / "x", fs::file_kind::not_found, fs::file_kind::not_found},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.p.string());
    EXPECT_EQ(fs::status(r.p).kind(), r.status);
    EXPECT_EQ(fs::symlink_status(r.p).kind(), r.symlink_status);
  }
  // The mask can only be read by setting it, so it is set to 0 and put straight back. With a mask
  // of 022 the new file is expected to have 0666 & ~022 = 0644.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  EXPECT_EQ(fs::status(file).permissions(), fs::perms(0666 & ~mask));
  // A missing file is reported in the code but is no failure of exists().
  error_code ec;
  EXPECT_EQ(fs::status(missing, ec).kind(), fs::file_kind::not_found);
  EXPECT_EQ(ec.value(), ENOENT);
  // The code still holds ENOENT from the status call, so the next check also shows that exists()
  // clears it.
  EXPECT_FALSE(fs::exists(missing, ec));
  EXPECT_FALSE(ec);
  EXPECT_TRUE(fs::exists(file) && fs::is_regular_file(file) && fs::is_directory(dir));
  EXPECT_TRUE(fs::is_symlink(link) && fs::is_other(tree / "fifo"));
  // Only absence makes exists() answer false; a lookup that fails for another reason throws.
  EXPECT_THROW(fs::exists(too_long), fs::filesystem_error);
}

TEST_F(Operations, SizesCountsTimesAndEmptiness) {
  EXPECT_EQ(fs::file_size(file), 5u);
  error_code ec;
  // Failure is all ones because 0 is a valid size; the link count below follows the same rule.
  EXPECT_EQ(fs::file_size(missing, ec), ~std::uintmax_t(0));
  fs::create_hard_link(file, tree / "hard");
  EXPECT_EQ(fs::hard_link_count(file), 2u);
  EXPECT_EQ(fs::hard_link_count(missing, ec), ~std::uintmax_t(0));

  // A fixed moment in the past cannot be mistaken for the time at which the file was created.
  fs::last_write_time(file, 1000000000);
  EXPECT_EQ(fs::last_write_time(file), 1000000000);
  EXPECT_EQ(fs::last_write_time(missing, ec), fs::failed_time);
  EXPECT_EQ(fs::creation_time(file, ec), fs::failed_time);
  EXPECT_EQ(ec.value(), ENOSYS);

  // Has to come before the hidden file is written. The directory's own "." and ".." entries do not
  // count as content, but a name such as ".hidden" does.
  EXPECT_TRUE(fs::is_empty(dir));
  EXPECT_FALSE(fs::is_empty(file));
  write_file(tree / "empty", "");
  EXPECT_TRUE(fs::is_empty(tree / "empty"));
  write_file(dir / ".hidden", "");
  EXPECT_FALSE(fs::is_empty(dir));
  // A FIFO without a writer must not hold the call.
  ASSERT_EQ(::mkfifo((tree / "fifo").c_str(), 0600), 0);
  // A FIFO is neither a file with a size nor a directory, so the answer is false together with
  // ENOSYS, and the code has to be looked at to tell it from a plain "not empty".
  EXPECT_FALSE(fs::is_empty(tree / "fifo", ec));
  EXPECT_EQ(ec.value(), ENOSYS);
}

// Each step starts from the mode the last one left: 0600, then 0640 with group read added, then
// 0440 with owner write removed. Giving both the add and remove flags leaves 0440 as it is.
TEST_F(Operations, PermissionsSetAddRemoveAndNoFollow) {
  fs::permissions(file, fs::owner_read | fs::owner_write);
  EXPECT_EQ(fs::status(file).permissions(), fs::owner_read | fs::owner_write);
  fs::permissions(file, fs::group_read | fs::perms_add);
  EXPECT_EQ(fs::status(file).permissions(), fs::owner_read | fs::owner_write | fs::group_read);
  fs::permissions(file, fs::owner_write | fs::perms_remove);
  EXPECT_EQ(fs::status(file).permissions(), fs::owner_read | fs::group_read);
  fs::permissions(file, fs::all_all | fs::perms_add | fs::perms_remove);  // both: nothing
  EXPECT_EQ(fs::status(file).permissions(), fs::owner_read | fs::group_read);

  // On a link, the no-follow form must leave the link's target alone; Linux links have no
  // permissions of their own, which is reported.
  const fs::path link = tree / "link";
  fs::create_symlink(file, link);
  error_code ec;
  fs::permissions(link, fs::all_all | fs::perms_nofollow, ec);
  EXPECT_EQ(fs::status(file).permissions(), fs::owner_read | fs::group_read);
  EXPECT_TRUE(ec.value() == EOPNOTSUPP || !ec) << ec.full_text();
  // Without the no-follow flag the same call goes through the link and changes the file to 0700.
  fs::permissions(link, fs::owner_all);
  EXPECT_EQ(fs::status(file).permissions(), fs::owner_all);
}

TEST_F(Operations, EquivalenceOfTheTwoGenerations) {
  fs::create_hard_link(file, tree / "hard");
  EXPECT_TRUE(fs::equivalent(file, tree / "hard"));
  EXPECT_FALSE(fs::equivalent(file, dir));
  error_code ec;
  // v3: only one side missing is "not the same file"; v4 reports it.
  EXPECT_FALSE(fs::detail::equivalent_v3(file, missing, &ec));
  // Both generations return false here, so only the code tells them apart.
  EXPECT_FALSE(ec);
  EXPECT_FALSE(fs::detail::equivalent_v4(file, missing, &ec));
  EXPECT_EQ(ec.value(), ENOENT);
}

// The creating functions return true only when they made something; a directory that is already
// there gives false and no error.
TEST_F(Operations, CreatingDirectoriesAndLinks) {
  EXPECT_FALSE(fs::create_directory(dir));
  EXPECT_TRUE(fs::create_directory(tree / "new"));
  // chmod is not subject to the umask, so the template has exactly 0750 for the new directory to
  // take over.
  ASSERT_EQ(::chmod(dir.c_str(), 0750), 0);
  EXPECT_TRUE(fs::create_directory(tree / "like", dir));
  EXPECT_EQ(fs::status(tree / "like").permissions(), fs::perms(0750));

  EXPECT_FALSE(fs::create_directories(dir));
  // The trailing separator must not turn the result into false: the last real directory is new.
  EXPECT_TRUE(fs::create_directories(dir / "a/b/c/"));
  EXPECT_TRUE(fs::is_directory(dir / "a/b/c"));
  // Dot components are accepted within the path, and the ".." after y leads back to x, so z ends
  // up directly in x.
  EXPECT_TRUE(fs::create_directories(tree / "x/./y/../z"));
  EXPECT_TRUE(fs::is_directory(tree / "x/z"));

  fs::create_directory_symlink(dir, tree / "dir_link");
  EXPECT_EQ(fs::read_symlink(tree / "dir_link"), dir);
  // readlink cuts a long target without an error, so reading back all 3000 characters shows that
  // the buffer was large enough. The link may be created although nothing exists at its target.
  const std::string long_target(3000, 'l');
  fs::create_symlink(long_target, tree / "long_link");
  EXPECT_EQ(fs::read_symlink(tree / "long_link").string(), long_target);
  fs::copy_symlink(tree / "long_link", tree / "copied_link");
  EXPECT_EQ(fs::read_symlink(tree / "copied_link").string(), long_target);
}

TEST_F(Operations, RemovingRenamingResizing) {
  EXPECT_TRUE(fs::remove(file));
  // Removing something that is not there is a plain false, not an exception.
  EXPECT_FALSE(fs::remove(file));
  EXPECT_TRUE(fs::remove(dir));
  fs::create_symlink(tree / "nowhere", tree / "dangling");
  // The link itself is removed, so it does not matter that its target is missing.
  EXPECT_TRUE(fs::remove(tree / "dangling"));

  write_file(file, "hello");
  fs::rename(file, tree / "renamed");
  EXPECT_EQ(read_file(tree / "renamed"), "hello");
  fs::resize_file(tree / "renamed", 2);
  EXPECT_EQ(read_file(tree / "renamed"), "he");

  const fs::space_figures figures = fs::space(tree.root());
  EXPECT_GT(figures.capacity, 0u);
  EXPECT_LE(figures.available, figures.capacity);
  error_code ec;
  EXPECT_EQ(fs::space(missing, ec).free, ~std::uintmax_t(0));
}

// The working directory belongs to the whole process. It is saved on construction and restored in
// TearDown, which runs before the tree is destroyed, so neither the clean-up nor a later test
// starts inside a deleted directory.
class ProcessDirectories : public Operations {
 protected:
  fs::path saved_cwd = fs::current_path();
  void TearDown() override { fs::current_path(saved_cwd); }
};

TEST_F(ProcessDirectories, CurrentAndInitialPath) {
  // Has to be asked for before the directory changes; the value is then kept, as the check after
  // the change shows.
  const fs::path initial = fs::initial_path();
  fs::current_path(dir);
  EXPECT_TRUE(fs::equivalent(fs::current_path(), dir));
  EXPECT_EQ(fs::initial_path(), initial);
  // A working directory longer than the first buffer.
  fs::path deep = dir;
  // Twenty components of 100 letters, 'a' to 't', add 2020 bytes with their separators. Each
  // component stays below the 255-byte name limit and the whole below Linux's 4096-byte path
  // limit.
  for (int i = 0; i < 20; ++i) deep /= std::string(100, 'a' + i);
  fs::create_directories(deep);
  fs::current_path(deep);
  // The system reports the working directory with links resolved, so the length is compared with
  // the canonical form in case the temporary root is reached through a link.
  EXPECT_EQ(fs::current_path().string().size(), fs::canonical(deep).string().size());
}

TEST_F(ProcessDirectories, InitialPathRacesToOneValue) {
  // Sized in advance, so the references given to the threads stay valid and each thread writes
  // only its own slot.
  std::vector<fs::path> seen(4);
  std::vector<std::thread> threads;
  for (auto& slot : seen) threads.emplace_back([&slot] { slot = fs::initial_path(); });
  for (auto& t : threads) t.join();
  for (const auto& p : seen) EXPECT_EQ(p, seen[0]);
}

// Starts each test with none of the four variables set and puts the caller's environment back
// afterwards.
class TempDirectory : public Operations {
 protected:
  void SetUp() override {
    Operations::SetUp();
    // The values are copied into strings before anything is unset, because a pointer from getenv
    // need not survive a change to the environment.
    for (const char* name : {"TMPDIR", "TMP", "TEMP", "TEMPDIR"})
      if (const char* value = std::getenv(name)) saved.emplace_back(name, value);
    for (const char* name : {"TMPDIR", "TMP", "TEMP", "TEMPDIR"}) ::unsetenv(name);
  }
  void TearDown() override {
    // Clears first, since a variable that the test set but the caller did not have is absent from
    // the saved list.
    for (const char* name : {"TMPDIR", "TMP", "TEMP", "TEMPDIR"}) ::unsetenv(name);
    for (const auto& [name, value] : saved) ::setenv(name.c_str(), value.c_str(), 1);
  }
  std::vector<std::pair<std::string, std::string>> saved;
};

TEST_F(TempDirectory, ChoosesTheFirstVariableAndChecksIt) {
  ::setenv("TEMP", dir.c_str(), 1);
  ::setenv("TEMPDIR", "/nonexistent", 1);
  // TEMP is taken before TEMPDIR, and the unusable value of TEMPDIR is not looked at.
  EXPECT_EQ(fs::temp_directory_path(), dir);
  ::setenv("TMPDIR", file.c_str(), 1);
  error_code ec;
  // TMPDIR comes before TEMP, and its bad value is an error rather than a reason to go on to TEMP,
  // which still names a good directory.
  EXPECT_EQ(fs::temp_directory_path(ec), file);
  EXPECT_EQ(ec.value(), ENOTDIR);
  try {
    fs::temp_directory_path();
    ADD_FAILURE();
  } catch (const fs::filesystem_error& e) {
    EXPECT_EQ(std::string(e.what()),
              "quarn::filesystem::temp_directory_path: " + system_text(ENOTDIR) + ": " + quoted(file));
  }
}

// Both forms report the same code for the same unusable value.
TEST_F(TempDirectory, BothFormsReportTheSameFailure) {
  struct bad_value {
    const char* name;
    std::string value;
    int expected;
    fs::path returned;  // by the error_code form
  };
  // The path is returned only when it exists but is no directory. An empty value still counts as
  // set: it gives ENOTDIR instead of the fallback directory.
  const bad_value cases[] = {
      {"a regular file", file.string(), ENOTDIR, file},
      {"a missing path", missing.string(), ENOENT, fs::path()},
      {"a path through a file", (file / "x").string(), ENOTDIR, fs::path()},
      {"an empty value", "", ENOTDIR, fs::path()},
  };
  for (const bad_value& c : cases) {
    SCOPED_TRACE(c.name);
    ::setenv("TMPDIR", c.value.c_str(), 1);
    // Differs from each expected code in both value and category, so the comparison below fails
    // unless both are replaced.
    error_code ec(EIO, quarn::system::generic_category());
    EXPECT_EQ(fs::temp_directory_path(ec), c.returned);
    EXPECT_EQ(ec, error_code(c.expected, quarn::system::system_category()));
    try {
      fs::temp_directory_path();
      ADD_FAILURE() << "no exception";
    } catch (const fs::filesystem_error& e) {
      EXPECT_EQ(e.code(), ec);
      // The exception names the rejected value even where the error_code form returns an empty
      // path.
      EXPECT_EQ(e.path1(), fs::path(c.value));
    }
  }
}

TEST_F(TempDirectory, FallsBackToThePlatformsDirectory) {
#ifdef __ANDROID__
  const fs::path expected = "/data/local/tmp";
#else
  const fs::path expected = "/tmp";
#endif
  ASSERT_TRUE(fs::is_directory(expected));
  // A leftover error must be cleared on success, not merely left alone.
  error_code ec(EIO, quarn::system::generic_category());
  EXPECT_EQ(fs::temp_directory_path(ec), expected);
  EXPECT_FALSE(ec);
  EXPECT_EQ(fs::temp_directory_path(), expected);
}

TEST_F(Operations, AbsoluteCanonicalAndRelative) {
  namespace d = fs::detail;
  EXPECT_EQ(d::absolute_v4("a/b", "/base"), "/base/a/b");
  EXPECT_EQ(d::absolute_v4("/x", "/base"), "/x");
  EXPECT_EQ(d::absolute_v3("", "/base"), "/base");
  EXPECT_EQ(d::absolute_v4("a/", "/base/"), "/base/a/");
  // A relative base is itself completed from the working directory, giving "<cwd>/rel/a".
  EXPECT_EQ(d::absolute_v4("a", "rel"), fs::current_path() / "rel/a");
  EXPECT_EQ(fs::system_complete(""), "");
  EXPECT_EQ(fs::system_complete("a"), fs::current_path() / "a");

  // Canonical results have links resolved, so they are compared with the resolved root; the
  // temporary directory may itself lie behind a link.
  const fs::path real = fs::canonical(tree.root());
  fs::create_directories(dir / "sub");
  fs::create_symlink("dir/sub", tree / "rel_link");
  fs::create_symlink(real / "dir", tree / "abs_link");
  fs::create_symlink(".", dir / "self");
  // The ".." applies after the link is followed: rel_link leads to dir/sub, its parent is dir, and
  // sub is entered again. Removing "rel_link/.." as text would give the tree's own "sub", which
  // does not exist.
  EXPECT_EQ(fs::canonical(tree / "rel_link/../sub/./"), real / "dir/sub");
  EXPECT_EQ(fs::canonical(tree / "abs_link/self/sub"), real / "dir/sub");
  EXPECT_EQ(fs::canonical("file", tree.root()), real / "file");
  // The existing part is resolved through the link to dir; the missing rest, "not/there/../x", can
  // only be shortened as text, to "not/x".
  EXPECT_EQ(fs::weakly_canonical(tree / "abs_link/not/there/../x"), real / "dir/not/x");
  // The link is resolved first, giving dir/sub. The base counts as one level even though it is a
  // regular file, hence the single "..".
  EXPECT_EQ(fs::relative(tree / "abs_link/sub", tree / "file"), "../dir/sub");
  EXPECT_EQ(fs::proximate(tree / "file", tree / "dir"), "../file");

  // A chain of 41 links is one too many.
  fs::path previous = file;
  // chain0 points at the file, so chain39 needs 40 links to reach it and still resolves, while
  // chain40 needs 41 and fails with ELOOP.
  for (int i = 0; i < 41; ++i) {
    const fs::path next = tree.root() / ("chain" + std::to_string(i));
    fs::create_symlink(previous, next);
    previous = next;
  }
  error_code ec;
  EXPECT_EQ(fs::canonical(tree / "chain39", ec), real / "file");
  EXPECT_FALSE(ec);
  EXPECT_TRUE(fs::canonical(tree / "chain40", ec).empty());
  EXPECT_EQ(ec.value(), ELOOP);
}

// Only '%' is replaced, each by one hexadecimal digit, so the model keeps its length: eight digits
// and the hyphen make nine characters.
TEST_F(Operations, UniquePath) {
  const std::string name = fs::unique_path("%%%%-%%%%").string();
  ASSERT_EQ(name.size(), 9u);
  EXPECT_EQ(name[4], '-');
  EXPECT_EQ(name.find_first_not_of("0123456789abcdef-"), std::string::npos);
  EXPECT_EQ(fs::unique_path("plain.txt"), "plain.txt");
  const std::string long_model(100, '%');
  std::set<std::string> seen;
  for (int i = 0; i < 100; ++i) seen.insert(fs::unique_path(long_model).string());
  EXPECT_EQ(seen.size(), 100u);
  // Every digit occurs: both halves of each random byte are used.
  std::set<char> digits(seen.begin()->begin(), seen.begin()->end());
  for (const auto& s : seen) digits.insert(s.begin(), s.end());
  // The 100 names hold 10,000 digits in all, so the chance that one of the 16 is missing from
  // random output is negligible.
  EXPECT_EQ(digits.size(), 16u);
}

TEST(FilesystemError, TextsPathsAndSharedCopies) {
  const error_code code(ENOENT, quarn::system::system_category());
  const fs::filesystem_error none("op", code);
  EXPECT_EQ(std::string(none.what()), "op: " + system_text(ENOENT));
  EXPECT_TRUE(none.path1().empty());
  // Compares addresses: an error without paths refers to one shared empty path instead of holding
  // its own.
  EXPECT_EQ(&none.path1(), &fs::filesystem_error::get_empty_path());
  const fs::filesystem_error two(std::string("op"), "a", "b", code);
  EXPECT_EQ(std::string(two.what()), "op: " + system_text(ENOENT) + ": \"a\", \"b\"");
  // An empty first path leaves no mark in the text, so the second follows the code directly after
  // a comma.
  const fs::filesystem_error second_only("op", "", "b", code);
  EXPECT_EQ(std::string(second_only.what()), "op: " + system_text(ENOENT) + ", \"b\"");
  const fs::filesystem_error copy = two;
  // Equal addresses show that the copy shares the record rather than duplicating the paths.
  EXPECT_EQ(&copy.path1(), &two.path1());
  EXPECT_EQ(copy.code(), code);
}

// Copies share one record, so its text is composed before any copy can be read, never by a
// reader: threads reading their own copies at once all see the whole text.
TEST(FilesystemError, CopiesReadFromSeveralThreads) {
  const fs::filesystem_error original("op", "a", "b", error_code(ENOENT, quarn::system::system_category()));
  const std::string expected = "op: " + system_text(ENOENT) + ": \"a\", \"b\"";
  std::vector<std::thread> readers;
  std::vector<std::string> seen(4);
  for (std::string& text : seen) {
    // Each thread makes and drops its own copy, so the sharing is exercised at the same time as
    // the reading. The text is stored as a string because the copy is gone when the thread ends.
    readers.emplace_back([&original, &text] {
      const fs::filesystem_error copy = original;
      text = copy.what();
    });
  }
  for (std::thread& reader : readers) reader.join();
  for (const std::string& text : seen) EXPECT_EQ(text, expected);
}

TEST(StandardConversion, IsExportedByTheLibraryAndWorks) {
  // RTLD_NOLOAD gives a handle only if the library is already in the process, so this never loads
  // a second one. The handle still counts as a reference, which dlclose gives back.
  void* library = ::dlopen("libquarn_filesystem.so.1", RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(library, nullptr);
  // These are mangled names of the two conversion operators and of a static local in init_stdcat.
  // They contain the std types as libstdc++ spells them, so the list holds for that library only.
  for (const char* symbol : {"_ZNK5quarn6system14error_categorycvRKNSt3_V214error_categoryEEv",
                             "_ZNK5quarn6system10error_codecvSt10error_codeEv",
                             "_ZZNK5quarn6system14error_category11init_stdcatEvE3mx_"}) {
    SCOPED_TRACE(symbol);
    void* address = ::dlsym(library, symbol);
    ASSERT_NE(address, nullptr);
    // The adapter mutex is a unique symbol: the process binds every copy to the first one.
    if (std::strstr(symbol, "mx_")) continue;
    // dlsym on a handle also searches the library's dependencies, so finding a name does not show
    // who defines it; dladdr tells which object holds the address.
    Dl_info info;
    ASSERT_NE(::dladdr(address, &info), 0);
    EXPECT_NE(std::string(info.dli_fname).find("libquarn_filesystem"), std::string::npos);
  }
  ::dlclose(library);
  const std::error_code converted =
      fs::to_std_error_code(error_code(ENOENT, quarn::system::system_category()));
  // Standard categories compare by address, so this passes only if the system category maps to the
  // standard one itself and not to a wrapper around it.
  EXPECT_EQ(converted, std::error_code(ENOENT, std::system_category()));
  EXPECT_EQ(converted, std::errc::no_such_file_or_directory);
  // This category has no counterpart among the standard ones, so its name and message must come
  // through the conversion.
  const std::error_code codecvt =
      fs::to_std_error_code(error_code(std::codecvt_base::partial, fs::codecvt_error_category()));
  EXPECT_STREQ(codecvt.category().name(), "codecvt");
  EXPECT_EQ(codecvt.message(), "partial");
}

// Failures that root gets too: a full file system and a read-only one.
class SmallMount : public Operations {
 protected:
  fs::path mount_point = tree / "mnt";
  // TearDown runs even when SetUp skips the test, so this keeps it from unmounting something that
  // was never mounted.
  bool mounted = false;
  void SetUp() override {
    Operations::SetUp();
    fs::create_directory(mount_point);
    // Mounting needs privileges that an ordinary user lacks, in which case the test is skipped
    // rather than failed.
    if (::mount("tmpfs", mount_point.c_str(), "tmpfs", 0, "size=64k") != 0)
      GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
    mounted = true;
  }
  void TearDown() override {
    // Has to happen before the tree is destroyed, since a mount point cannot be removed.
    // MNT_DETACH takes it out of the tree at once even if something still uses it.
    if (mounted) ::umount2(mount_point.c_str(), MNT_DETACH);
  }
};

TEST_F(SmallMount, FullFileSystemFailsTheCopyAndClosesEverything) {
  // The source lies outside the small mount, and its 512 KiB cannot fit into 64 KiB, so the copy
  // opens both files and then fails while writing.
  write_file(tree / "big", std::string(512 * 1024, 'b'));
  const int descriptors = quarn_test::open_descriptor_count();
  error_code ec;
  EXPECT_FALSE(fs::copy_file(tree / "big", mount_point / "big", ec));
  EXPECT_EQ(ec.value(), ENOSPC);
  EXPECT_EQ(quarn_test::open_descriptor_count(), descriptors);
}

TEST_F(SmallMount, ReadOnlyFileSystemRefusesChanges) {
  // The file must exist before the remount, after which nothing can be created there.
  write_file(mount_point / "f", "x");
  ASSERT_EQ(::mount("tmpfs", mount_point.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=64k"), 0);
  const int descriptors = quarn_test::open_descriptor_count();
  error_code ec;
  EXPECT_FALSE(fs::remove(mount_point / "f", ec));
  EXPECT_EQ(ec.value(), EROFS);
  EXPECT_FALSE(fs::create_directory(mount_point / "d", ec));
  EXPECT_EQ(ec.value(), EROFS);
  // A failed remove_all returns all ones, which keeps it apart from 0, the count when there was
  // nothing to remove.
  EXPECT_EQ(fs::remove_all(mount_point / "f", ec), ~std::uintmax_t(0));
  EXPECT_EQ(ec.value(), EROFS);
  // The source is on the writable tree, so the refusal comes from the target side alone.
  EXPECT_FALSE(fs::copy_file(file, mount_point / "g", ec));
  EXPECT_EQ(ec.value(), EROFS);
  EXPECT_EQ(quarn_test::open_descriptor_count(), descriptors);
}

}  // namespace
