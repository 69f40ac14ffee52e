// Our v4 path semantics against the standard library's std::filesystem::path, on a generated
// set of paths. Where the two deliberately differ, the difference is named below and checked
// to be the only reason for a mismatch.
#include <quarn/filesystem/path.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = quarn::filesystem;

namespace {

static_assert(!fs::detail::path_v3_selected, "this comparison is for the v4 members");

std::vector<std::string> generated_paths() {
  const char* pieces[] = {"a", "b.c", ".d", ".", "..", "/", "//"};
  std::vector<std::string> paths{""};
  for (int round = 0; round < 4; ++round) {
    const std::size_t count = paths.size();
    for (std::size_t i = 0; i < count; ++i)
      for (const char* piece : pieces) paths.push_back(paths[i] + piece);
  }
  return paths;
}

// "//name" is a root name here (network paths); the standard library on POSIX has no root names.
bool has_network_root_name(const std::string& s) {
  return s.size() >= 2 && s[0] == '/' && s[1] == '/' && (s.size() == 2 || s[2] != '/');
}

std::vector<std::string> ours(const fs::path& p) {
  std::vector<std::string> out;
  for (const fs::path& e : p) out.push_back(e.string());
  return out;
}

std::vector<std::string> theirs(const std::filesystem::path& p) {
  std::vector<std::string> out;
  for (const auto& e : p) out.push_back(e.string());
  return out;
}

int sign(int v) { return (v > 0) - (v < 0); }

TEST(PathVersusStd, AgreesExceptForTheDocumentedDifferences) {
  int compared = 0;
  for (const std::string& s : generated_paths()) {
    if (has_network_root_name(s)) continue;
    SCOPED_TRACE("path '" + s + "'");
    ++compared;
    const fs::path p(s);
    const std::filesystem::path q(s);
    // Difference 5: three or more separators alone are the root directory "/" here; the
    // standard library keeps them as one element "///" (and as their own normal form).
    if (s.size() >= 3 && s.find_first_not_of('/') == std::string::npos) {
      EXPECT_EQ(ours(p), std::vector<std::string>{"/"});
      EXPECT_EQ(p.lexically_normal().string(), "/");
      continue;
    }
    EXPECT_EQ(p.root_name().string(), q.root_name().string());
    EXPECT_EQ(p.root_directory().string(), q.root_directory().string());
    EXPECT_EQ(p.root_path().string(), q.root_path().string());
    EXPECT_EQ(p.relative_path().string(), q.relative_path().string());
    EXPECT_EQ(p.filename().string(), q.filename().string());
    EXPECT_EQ(p.stem().string(), q.stem().string());
    EXPECT_EQ(p.extension().string(), q.extension().string());
    EXPECT_EQ(ours(p), theirs(q));
    EXPECT_EQ(p.is_absolute(), q.is_absolute());

    // Difference 1: a path without a relative part ("/", "///") has an empty parent here; the
    // standard library returns the path itself.
    if (p.has_relative_path())
      EXPECT_EQ(p.parent_path().string(), q.parent_path().string());
    else
      EXPECT_TRUE(p.parent_path().empty());

    // Difference 2: ".." directly after the root directory stays ("/.." is not "/"), since
    // removing it would be a file-system fact ("/.." is "/") applied lexically.
    const std::string normal = p.lexically_normal().string();
    if (normal == "/.." || normal.rfind("/../", 0) == 0)
      EXPECT_NE(normal, q.lexically_normal().string());
    else
      EXPECT_EQ(normal, q.lexically_normal().string());

    for (const char* other : {"a", "a/b", "/a", "", "a/", "/"}) {
      SCOPED_TRACE(std::string("other '") + other + "'");
      // Difference 4: the root directory is compared as the element "/", so "/a" sorts before
      // "a"; the standard library puts every relative path before every absolute one.
      const fs::path o(other);
      if (p.is_absolute() == o.is_absolute()) {
        EXPECT_EQ(sign(p.compare(other)), sign(q.compare(other)));
      }
      fs::path appended = p;
      appended /= other;
      EXPECT_EQ(appended.string(), (q / other).string());

      // Difference 3: when the paths have no first element in common, there is no relative
      // path here ("x/a" against "y/b", or against ""); the standard library climbs out with
      // "..".
      const std::string relative = p.lexically_relative(other).string();
      const std::string std_relative = q.lexically_relative(other).string();
      const bool first_elements_differ =
          p.begin() == p.end() || o.begin() == o.end() || *p.begin() != *o.begin();
      if (relative != std_relative) {
        EXPECT_TRUE(relative.empty() && first_elements_differ) << "ours '" << relative
                                                               << "', std '" << std_relative << "'";
      }
    }
  }
  EXPECT_GT(compared, 2000);
}

}  // namespace
