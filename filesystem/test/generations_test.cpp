// One program built from a v3 and a v4 translation unit, unoptimised so that the inline path
// members are real calls: each unit must keep its own generation, and the library must mean
// v4 whatever the application chose.
#include "generations.hpp"
#include "temp_tree.hpp"

#include <quarn/filesystem.hpp>

#include <gtest/gtest.h>

#include <set>

namespace {

namespace fs = quarn::filesystem;
using quarn_test::temp_tree;

static_assert(QUARN_FILESYSTEM_VERSION == 3, "this unit is the v3 side");

TEST(Generations, EachTranslationUnitKeepsItsOwn) {
  struct row {
    const char* left;
    const char* right;
    const char* v3_filename;
    const char* v4_filename;
    const char* v3_joined;
    const char* v4_joined;
  };
  constexpr row rows[] = {
      {"a/", "/b", ".", "", "a//b", "/b"},
      {"/", "", "/", "", "/", "/"},
      {"dir/x", "y", "x", "x", "dir/x/y", "dir/x/y"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(std::string(r.left) + " / " + r.right);
    EXPECT_EQ(fs::path(r.left).filename().string(), r.v3_filename);
    EXPECT_EQ(quarn_test::filename_as_v4(r.left).string(), r.v4_filename);
    EXPECT_EQ((fs::path(r.left) / r.right).string(), r.v3_joined);
    EXPECT_EQ(quarn_test::joined_as_v4(r.left, r.right).string(), r.v4_joined);
  }
}

// "dir/" has the v3 file name "."; copy must still name its entries and targets the v4 way.
TEST(Generations, CopyOfADirectoryWithATrailingSeparator) {
  temp_tree tree;
  const fs::path src = tree / "dir";
  fs::create_directories(src / "sub");
  quarn_test::write_file(src / "file", "f");
  quarn_test::write_file(src / "sub/inner", "i");
  fs::create_directory(tree / "into");
  for (const fs::copy_options options : {fs::copy_none, fs::copy_recursive}) {
    SCOPED_TRACE(options == fs::copy_none ? "one level" : "whole tree");
    const fs::path to = tree / (options == fs::copy_none ? "one" : "all");
    fs::copy(fs::path(src.string() + "/"), to, options);
    std::set<std::string> copied;
    for (fs::recursive_directory_iterator it(to), end; it != end; ++it)
      copied.insert(it->path().string().substr(to.string().size()));
    const std::set<std::string> expected =
        options == fs::copy_none ? std::set<std::string>{"/file", "/sub"}
                                 : std::set<std::string>{"/file", "/sub", "/sub/inner"};
    EXPECT_EQ(copied, expected);
    EXPECT_EQ(quarn_test::read_file(to.string() + "/file"), "f");
  }
  // A file copied into a directory keeps its own name there.
  fs::copy(src / "file", tree / "into/");
  EXPECT_EQ(quarn_test::read_file((tree / "into").string() + "/file"), "f");
}

}  // namespace
