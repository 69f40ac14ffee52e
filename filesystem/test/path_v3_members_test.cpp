// An application built with QUARN_FILESYSTEM_VERSION=3 gets the v3 semantics from the members.
#include <quarn/filesystem/path.hpp>

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

namespace fs = quarn::filesystem;

namespace {

// The version is fixed at compile time, so a build without the setting stops here instead of
// failing in the expectations below.
static_assert(fs::detail::path_v3_selected, "built with QUARN_FILESYSTEM_VERSION=3");

TEST(PathV3Members, FollowTheV3Rules) {
  EXPECT_EQ(fs::path("a/").filename().string(), ".");
  EXPECT_EQ(fs::path(".profile").extension().string(), ".profile");
  EXPECT_EQ(fs::path(".profile").stem().string(), "");
  EXPECT_EQ((fs::path("a") / "/b").string(), "a/b");
  EXPECT_EQ((fs::path("a") / "").string(), "a");
  EXPECT_EQ(fs::path("a/b/../").lexically_normal().string(), "a/.");
  EXPECT_EQ(fs::path("/a/b").remove_filename().string(), "/a");
  EXPECT_EQ(fs::path("/").filename().string(), "/");
  EXPECT_TRUE(fs::path("a/").has_filename());
  std::vector<std::string> elements;
  for (const fs::path& e : fs::path("/a//b/")) elements.push_back(e.string());
  // The extra parentheses keep the preprocessor from splitting the braced list into macro
  // arguments at its commas.
  EXPECT_EQ(elements, (std::vector<std::string>{"/", "a", "b", "."}));
  // Equality goes by elements, and the v3 trailing separator yields the element ".", so both sides
  // read a, b, ".".
  EXPECT_EQ(fs::path("a/b/"), fs::path("a/b/."));
  // Members compiled into the library keep the v4 rules whatever the application selects.
  EXPECT_EQ(fs::path("/a/b").replace_filename("c").string(), "/a/c");
  EXPECT_EQ(fs::path("/a/b/").lexically_relative("/a").string(), "b/");
}

// The surrounding quotes keep the space from ending the extraction, and a backslash marks each
// inner quote as text, so reading restores the same path.
TEST(PathV3Members, StreamsQuoted) {
  std::ostringstream out;
  out << fs::path("a b/\"c\"");
  EXPECT_EQ(out.str(), "\"a b/\\\"c\\\"\"");
  std::istringstream in(out.str());
  fs::path back;
  in >> back;
  EXPECT_EQ(back.string(), "a b/\"c\"");
}

}  // namespace
