// The lexical path algorithms of both generations, called directly, so that one binary checks
// v3 and v4 whatever the members default to.
#include <quarn/filesystem/detail/utf8_codecvt_facet.hpp>
#include <quarn/filesystem/path.hpp>
#include <quarn/system/system_error.hpp>

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace fs = quarn::filesystem;
namespace algo = quarn::filesystem::detail::path_algorithms;

namespace {

// substr accepts a start equal to the length and returns empty text, but throws std::out_of_range
// beyond it. A finder with nothing to report must therefore still give a position no greater than
// the length.
std::string part(const fs::path& p, algo::substring s) { return p.string().substr(s.pos, s.size); }

// Brackets make an empty element visible: {"a", ""} becomes [a]|[], while no elements at all give
// the empty string.
std::string join(const std::vector<std::string>& elements) {
  std::string joined;
  for (const std::string& e : elements) joined += (joined.empty() ? "" : "|") + ("[" + e + "]");
  return joined;
}

// Steps with the increment of the requested generation instead of ++, whose generation is chosen
// by the build. begin() and end() are the same for both walks.
std::vector<std::string> elements(const fs::path& p, bool v3) {
  std::vector<std::string> forward;
  for (auto it = p.begin(); it != p.end(); v3 ? algo::increment_v3(it) : algo::increment_v4(it))
    forward.push_back(it->string());
  return forward;
}

// Walks from end() to begin() and puts each element at the front, so the result is in reading
// order and compares directly with that of elements().
std::vector<std::string> elements_backwards(const fs::path& p, bool v3) {
  std::vector<std::string> backward;
  for (auto it = p.end(); it != p.begin();) {
    // The step comes before the read because end() has no element to dereference.
    v3 ? algo::decrement_v3(it) : algo::decrement_v4(it);
    backward.insert(backward.begin(), it->string());
  }
  return backward;
}

// Expected results that depend on the generation. elements is written in the form join() produces,
// so one string covers both the number and the text of the elements.
struct generation {
  const char* filename;
  const char* stem;
  const char* extension;
  const char* normal;
  const char* elements;
};

// The fields before v3 and v4 hold for both generations, so splitting off the root and the parent
// is checked once per path.
struct decomposition_row {
  const char* path;
  const char* root_name;
  const char* root_directory;
  const char* root_path;
  const char* relative_path;
  const char* parent_path;
  generation v3;
  generation v4;
};

// The generations part at a trailing separator and at a leading dot. For "a/", v3 ends with the
// element "." and normalizes to "a/.", while v4 ends with an empty element and keeps "a/". For
// ".profile", v3 takes the whole name as extension and leaves the stem empty; v4 takes it as the
// stem. A root alone, such as "/", is its own filename in v3 but has none in v4.
constexpr decomposition_row decomposition_rows[] = {
    {"", "", "", "", "", "", {"", "", "", "", ""}, {"", "", "", "", ""}},
    {"/", "", "/", "/", "", "", {"/", "/", "", "/", "[/]"}, {"", "", "", "/", "[/]"}},
    {"//", "//", "", "//", "", "", {"//", "//", "", "//", "[//]"}, {"", "", "", "//", "[//]"}},
    {"///a", "", "/", "/", "a", "/", {"a", "a", "", "/a", "[/]|[a]"}, {"a", "a", "", "/a", "[/]|[a]"}},
    {"//host", "//host", "", "//host", "", "",
     {"//host", "//host", "", "//host", "[//host]"}, {"", "", "", "//host", "[//host]"}},
    {"//host/a", "//host", "/", "//host/", "a", "//host/",
     {"a", "a", "", "//host/a", "[//host]|[/]|[a]"}, {"a", "a", "", "//host/a", "[//host]|[/]|[a]"}},
    {"//host/", "//host", "/", "//host/", "", "//host",
     {"/", "/", "", "//host/", "[//host]|[/]"}, {"", "", "", "//host/", "[//host]|[/]"}},
    {"a", "", "", "", "a", "", {"a", "a", "", "a", "[a]"}, {"a", "a", "", "a", "[a]"}},
    {"a/", "", "", "", "a/", "a", {".", ".", "", "a/.", "[a]|[.]"}, {"", "", "", "a/", "[a]|[]"}},
    {"/a", "", "/", "/", "a", "/", {"a", "a", "", "/a", "[/]|[a]"}, {"a", "a", "", "/a", "[/]|[a]"}},
    {"/a/b", "", "/", "/", "a/b", "/a", {"b", "b", "", "/a/b", "[/]|[a]|[b]"},
     {"b", "b", "", "/a/b", "[/]|[a]|[b]"}},
    {"/a//b/", "", "/", "/", "a//b/", "/a//b", {".", ".", "", "/a/b/.", "[/]|[a]|[b]|[.]"},
     {"", "", "", "/a/b/", "[/]|[a]|[b]|[]"}},
    {"a//b", "", "", "", "a//b", "a", {"b", "b", "", "a/b", "[a]|[b]"}, {"b", "b", "", "a/b", "[a]|[b]"}},
    {".profile", "", "", "", ".profile", "", {".profile", "", ".profile", ".profile", "[.profile]"},
     {".profile", ".profile", "", ".profile", "[.profile]"}},
    {"a.tar.gz", "", "", "", "a.tar.gz", "", {"a.tar.gz", "a.tar", ".gz", "a.tar.gz", "[a.tar.gz]"},
     {"a.tar.gz", "a.tar", ".gz", "a.tar.gz", "[a.tar.gz]"}},
    {"dir/name.", "", "", "", "dir/name.", "dir", {"name.", "name", ".", "dir/name.", "[dir]|[name.]"},
     {"name.", "name", ".", "dir/name.", "[dir]|[name.]"}},
    {".", "", "", "", ".", "", {".", ".", "", ".", "[.]"}, {".", ".", "", ".", "[.]"}},
    {"..", "", "", "", "..", "", {"..", "..", "", "..", "[..]"}, {"..", "..", "", "..", "[..]"}},
    {"a/./b", "", "", "", "a/./b", "a/.", {"b", "b", "", "a/b", "[a]|[.]|[b]"},
     {"b", "b", "", "a/b", "[a]|[.]|[b]"}},
    {"a/b/..", "", "", "", "a/b/..", "a/b", {"..", "..", "", "a", "[a]|[b]|[..]"},
     {"..", "..", "", "a", "[a]|[b]|[..]"}},
    {"a/b/../", "", "", "", "a/b/../", "a/b/..", {".", ".", "", "a/.", "[a]|[b]|[..]|[.]"},
     {"", "", "", "a/", "[a]|[b]|[..]|[]"}},
    {"a/..", "", "", "", "a/..", "a", {"..", "..", "", ".", "[a]|[..]"}, {"..", "..", "", ".", "[a]|[..]"}},
    {"./", "", "", "", "./", ".", {".", ".", "", ".", "[.]|[.]"}, {"", "", "", ".", "[.]|[]"}},
    {"../", "", "", "", "../", "..", {".", ".", "", "../.", "[..]|[.]"}, {"", "", "", "..", "[..]|[]"}},
    {"/..", "", "/", "/", "..", "/", {"..", "..", "", "/..", "[/]|[..]"}, {"..", "..", "", "/..", "[/]|[..]"}},
    {"a/../..", "", "", "", "a/../..", "a/..", {"..", "..", "", "..", "[a]|[..]|[..]"},
     {"..", "..", "", "..", "[a]|[..]|[..]"}},
    {"//host/a/../b", "//host", "/", "//host/", "a/../b", "//host/a/..",
     {"b", "b", "", "//host/b", "[//host]|[/]|[a]|[..]|[b]"},
     {"b", "b", "", "//host/b", "[//host]|[/]|[a]|[..]|[b]"}},
};

// The v3 functions return whole paths, whereas two of the v4 ones return only a length, so the v4
// branch cuts those pieces out of s itself.
void check_generation(const fs::path& p, const generation& g, bool v3) {
  SCOPED_TRACE(v3 ? "v3" : "v4");
  const std::string& s = p.string();
  if (v3) {
    EXPECT_EQ(algo::filename_v3(p).string(), g.filename);
    EXPECT_EQ(algo::stem_v3(p).string(), g.stem);
    EXPECT_EQ(algo::extension_v3(p).string(), g.extension);
    EXPECT_EQ(algo::lexically_normal_v3(p).string(), g.normal);
  } else {
    // The size counts from the end of the path: for "a/" it is 0 and substr(2) is empty. The
    // extension below works alike: "a.tar.gz" has 8 characters and an extension size of 3, so
    // substr(5) yields ".gz". A size above the length would wrap the unsigned subtraction and make
    // substr throw.
    EXPECT_EQ(s.substr(s.size() - algo::find_filename_v4_size(p)), g.filename);
    EXPECT_EQ(algo::stem_v4(p).string(), g.stem);
    EXPECT_EQ(s.substr(s.size() - algo::find_extension_v4_size(p)), g.extension);
    EXPECT_EQ(algo::lexically_normal_v4(p).string(), g.normal);
  }
  // Both directions are held against the same literal, so an error shared by increment and
  // decrement shows up here; comparing the two walks with each other could not reveal it.
  EXPECT_EQ(join(elements(p, v3)), g.elements);
  EXPECT_EQ(join(elements_backwards(p, v3)), g.elements);
}

TEST(PathAlgorithms, DecompositionNormalFormAndElements) {
  for (const decomposition_row& row : decomposition_rows) {
    SCOPED_TRACE(std::string("path '") + row.path + "'");
    const fs::path p(row.path);
    EXPECT_EQ(p.string().substr(0, algo::find_root_name_size(p)), row.root_name);
    EXPECT_EQ(part(p, algo::find_root_directory(p)), row.root_directory);
    EXPECT_EQ(p.string().substr(0, algo::find_root_path_size(p)), row.root_path);
    EXPECT_EQ(part(p, algo::find_relative_path(p)), row.relative_path);
    // The parent is a prefix of the text, so a size describes it. "/a//b/" gives 5, "/a//b": the
    // trailing separator goes but the doubled one inside stays. "a//b" gives 1, since both
    // separators before the last element are dropped.
    EXPECT_EQ(p.string().substr(0, algo::find_parent_path_size(p)), row.parent_path);
    check_generation(p, row.v3, true);
    check_generation(p, row.v4, false);
  }
}

// Needs no expected values, as each walk checks the other. With six pieces, a round turns n paths
// into 7n: 1, 7, 49, 343, 2401. Some texts occur more than once, for example "//" as one piece or
// as two, which only repeats a check.
TEST(PathAlgorithms, IterationBackwardsMirrorsForwardsOnGeneratedPaths) {
  const char* pieces[] = {"a", "/", "//", ".", "..", "b.c"};
  std::vector<std::string> paths{""};
  for (int round = 0; round < 4; ++round) {
    // The count is taken before the loop because push_back grows the vector being read; testing
    // against paths.size() would never end.
    const std::size_t count = paths.size();
    for (std::size_t i = 0; i < count; ++i)
      for (const char* piece : pieces) paths.push_back(paths[i] + piece);
  }
  for (const std::string& s : paths) {
    SCOPED_TRACE(s);
    for (bool v3 : {true, false}) {
      const fs::path p(s);
      // ASSERT leaves the test at the first mismatch, so one broken rule does not print a failure
      // for every generated path it affects.
      ASSERT_EQ(elements_backwards(p, v3), elements(p, v3)) << (v3 ? "v3" : "v4");
    }
  }
}

// v3 removes the separator together with the filename, v4 keeps it: "/a/b" becomes "/a" or "/a/".
// For ".profile" the v3 extension is the whole name, so replacing it leaves ".txt", while v4 sees
// no extension and gets ".profile.txt".
TEST(PathAlgorithms, RemoveAndReplace) {
  struct row {
    const char* path;
    const char* removed_v3;
    const char* removed_v4;
    const char* ext_txt_v3;
    const char* ext_txt_v4;
  };
  constexpr row rows[] = {
      {"/a/b", "/a", "/a/", "/a/b.txt", "/a/b.txt"},
      {"a/", "a", "a/", "a/.txt", "a/.txt"},
      {"a.c", "", "", "a.txt", "a.txt"},
      {".profile", "", "", ".txt", ".profile.txt"},
      {"a/b.tar.gz", "a", "a/", "a/b.tar.txt", "a/b.tar.txt"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.path);
    fs::path v3(r.path), v4(r.path);
    algo::remove_filename_v3(v3);
    algo::remove_filename_v4(v4);
    EXPECT_EQ(v3.string(), r.removed_v3);
    EXPECT_EQ(v4.string(), r.removed_v4);
    // Both spellings share one expected result: a missing dot is added and an existing one is not
    // doubled. The copies are made anew for each spelling, or the second would act on an already
    // replaced extension.
    for (const char* ext : {"txt", ".txt"}) {
      fs::path e3(r.path), e4(r.path);
      algo::replace_extension_v3(e3, ext);
      algo::replace_extension_v4(e4, ext);
      EXPECT_EQ(e3.string(), r.ext_txt_v3);
      EXPECT_EQ(e4.string(), r.ext_txt_v4);
    }
  }
  fs::path p("a/b.c");
  // An empty replacement removes the old extension together with its dot.
  algo::replace_extension_v4(p, fs::path());
  EXPECT_EQ(p.string(), "a/b");
  EXPECT_EQ(fs::path("/a/b").replace_filename("c").string(), "/a/c");
  EXPECT_EQ(fs::path("/a/").remove_trailing_separator().string(), "/a");
  // Unlike remove_filename_v4, this also drops the separators left before the name, here both of
  // them.
  EXPECT_EQ(fs::path("/a//b").remove_filename_and_trailing_separators().string(), "/a");
}

// In these rows v3 keeps the left side whatever is appended, while in v4 a right side with a root
// directory or a different root name replaces it: "a" and "/b" give "a/b" or "/b". An empty right
// side adds a trailing separator in v4 only, and not when the left is empty or already ends in
// one.
TEST(PathAlgorithms, Append) {
  struct row {
    const char* left;
    const char* right;
    const char* v3;
    const char* v4;
  };
  constexpr row rows[] = {
      {"a", "b", "a/b", "a/b"},
      {"a/", "b", "a/b", "a/b"},
      {"a", "/b", "a/b", "/b"},
      {"a", "", "a", "a/"},
      {"a/", "", "a/", "a/"},
      {"", "b", "b", "b"},
      {"", "", "", ""},
      {"//host", "a", "//host/a", "//host/a"},
      {"//host/x", "//other", "//host/x//other", "//other"},
      {"//host/x", "//host", "//host/x//host", "//host/x/"},
      // The same root name alone is an empty relative part: the result gains no root directory.
      {"//host", "//host", "//host//host", "//host"},
      {"//host/", "//host", "//host///host", "//host/"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(std::string(r.left) + " / " + r.right);
    fs::path v3(r.left), v4(r.left);
    // Both ends of the range must point into one buffer that outlives the two calls, hence a named
    // string.
    const std::string right = r.right;
    algo::append_v3(v3, right.data(), right.data() + right.size());
    algo::append_v4(v4, right.data(), right.data() + right.size());
    EXPECT_EQ(v3.string(), r.v3);
    EXPECT_EQ(v4.string(), r.v4);
  }
  // The result is the bare "//host", a root name without a root directory, which does not count as
  // absolute.
  EXPECT_FALSE((fs::path("//host") / "//host").is_absolute());
}

// The appended range lies inside the path being changed. Growing the string may move its buffer
// and leave such pointers dangling, so the algorithms must allow for a source that overlaps the
// target. Offsets 3 to 5 are "cd" for v3, and 0 to 2 are "ab" for v4.
TEST(PathAlgorithms, AppendOfOwnText) {
  fs::path v3("ab/cd"), v4("ab/cd");
  algo::append_v3(v3, v3.c_str() + 3, v3.c_str() + 5);
  algo::append_v4(v4, v4.c_str(), v4.c_str() + 2);
  EXPECT_EQ(v3.string(), "ab/cd/cd");
  EXPECT_EQ(v4.string(), "ab/cd/ab");
}

TEST(PathAlgorithms, SeparatorHelpersAndGenericForm) {
  fs::path p("a");
  EXPECT_EQ(algo::append_separator_if_needed(p), 1u);
  EXPECT_EQ(p.string(), "a/");
  // The path already ends in a separator, so nothing is added and the result is 0.
  EXPECT_EQ(algo::append_separator_if_needed(p), 0u);
  fs::path doubled("a//b");
  algo::erase_redundant_separator(doubled, 1);
  EXPECT_EQ(doubled.string(), "a/b");
  // Position 0, the value the append helper returns when it adds nothing, erases nothing.
  algo::erase_redundant_separator(doubled, 0);
  EXPECT_EQ(doubled.string(), "a/b");
  // Runs of separators shrink to one, including the trailing run, which does not vanish. The
  // leading "//" of "//host" survives because it belongs to the root name, whereas three leading
  // separators become the root directory "/".
  EXPECT_EQ(algo::generic_path_v4(fs::path("a//b///")).string(), "a/b/");
  EXPECT_EQ(algo::generic_path_v3(fs::path("///x//y")).string(), "/x/y");
  EXPECT_EQ(algo::generic_path_v4(fs::path("//host//y")).string(), "//host/y");
}

// Separator runs do not count, so "a/b" equals "a//b", but a trailing separator adds an element
// and makes "a/b/" greater than "a/b". That element is "." in v3, so "a/b/" equals "a/b/."; in v4
// it is empty and sorts before ".". "/a" precedes "a" because the element "/" is less than "a".
TEST(PathAlgorithms, ComparisonIsByElements) {
  struct row {
    const char* a;
    const char* b;
    int v3;
    int v4;
  };
  constexpr row rows[] = {
      {"a/b", "a//b", 0, 0},  {"a/b", "a/b/", -1, -1}, {"a/b", "a/c", -1, -1},
      {"/a", "a", -1, -1},    {"a/b/", "a/b/.", 0, -1}, {"b", "a/z", 1, 1},
      {"", "", 0, 0},         {"", "a", -1, -1},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(std::string(r.a) + " <=> " + r.b);
    EXPECT_EQ(algo::compare_v3(r.a, r.b), r.v3);
    EXPECT_EQ(algo::compare_v4(r.a, r.b), r.v4);
    // Swapping the operands must negate the result exactly, so each row covers both orders.
    EXPECT_EQ(algo::compare_v3(r.b, r.a), -r.v3);
    EXPECT_EQ(algo::compare_v4(r.b, r.a), -r.v4);
  }
  const fs::path a("x/y"), b("x/z");
  EXPECT_LT(algo::lex_compare_v4(a.begin(), a.end(), b.begin(), b.end()), 0);
  EXPECT_EQ(algo::lex_compare_v3(a.begin(), a.end(), a.begin(), a.end()), 0);
}

// After the common elements, each name left in the base costs one ".." and each ".." in the base
// takes one back. "/a/d" against "/a/b/c" shares "/" and "a", leaves b and c, and gives "../../d".
// Against "a/b/.." the count for "a" is 1 - 1 = 0, hence "."; against "a/c/../.." it is 1 - 2 = -1
// for "a/b", which has no answer and gives an empty path. Nothing in common, as with "a" and "b",
// is also empty.
TEST(PathAlgorithms, LexicallyRelative) {
  struct row {
    const char* path;
    const char* base;
    const char* relative;
  };
  constexpr row rows[] = {
      {"/a/d", "/a/b/c", "../../d"}, {"/a/b/c", "/a", "b/c"}, {"a", "/a", ""},
      {"a", "b", ""},                {"a", "/b", ""},         {"x/a", "x/b", "../a"},
      {"a/b", "a/b", "."},           {"a/b/", "a/b", "."},    {"a", "a/b/..", "."},
      {"a/b", "a/c/../..", ""},      {"", "", ""},            {"/a/b/", "/a", "b/"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(std::string(r.path) + " relative to " + r.base);
    EXPECT_EQ(fs::path(r.path).lexically_relative(r.base).string(), r.relative);
  }
  // Where lexically_relative has no answer, the original path comes back instead of an empty one.
  EXPECT_EQ(fs::path("a").lexically_proximate("b").string(), "a");
}

// The checks narrow from left to right: in these rows a portable name is also a posix and a
// windows name, and a directory or file name is also portable. A file name has at most one dot
// with up to three characters after it, so "abc.text" and "a.b.c" fail; "." and ".." pass as
// directories only.
TEST(PathNames, PortabilityChecks) {
  struct row {
    const char* name;
    bool posix, windows, portable, directory, file, native;
  };
  constexpr row rows[] = {
      {"abc.txt", true, true, true, false, true, true},
      {"abc.text", true, true, true, false, false, true},
      {"a.b.c", true, true, true, false, false, true},
      {"abc", true, true, true, true, true, true},
      {".", true, true, true, true, false, true},
      {"..", true, true, true, true, false, true},
      {"a ", false, false, false, false, false, true},
      {" a", false, false, false, false, false, false},
      {"a.", true, false, false, false, false, true},
      {"-a", true, true, false, false, false, true},
      {".a", true, true, false, false, false, true},
      {"a:b", false, false, false, false, false, true},
      {"a/b", false, false, false, false, false, false},
      {"", false, false, false, false, false, false},
      {"a\x01", false, false, false, false, false, true},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(std::string("name '") + r.name + "'");
    EXPECT_EQ(fs::portable_posix_name(r.name), r.posix);
    EXPECT_EQ(fs::windows_name(r.name), r.windows);
    EXPECT_EQ(fs::portable_name(r.name), r.portable);
    EXPECT_EQ(fs::portable_directory_name(r.name), r.directory);
    EXPECT_EQ(fs::portable_file_name(r.name), r.file);
    EXPECT_EQ(fs::native(r.name), r.native);
  }
}

TEST(PathConversion, WideRoundTripThroughUtf8Facet) {
  const fs::detail::utf8_codecvt_facet utf8(1);
  const std::wstring wide = L"caf\u00e9/\u20ac";
  const fs::path p(wide, utf8);
  // U+00E9 takes two bytes in UTF-8 and U+20AC three; the separator between them stays a single
  // byte.
  EXPECT_EQ(p.string(), "caf\xC3\xA9/\xE2\x82\xAC");
  EXPECT_EQ(p.wstring(utf8), wide);
  const std::string long_name(1000, 'x');
  EXPECT_EQ(fs::path(long_name).wstring(utf8), std::wstring(1000, L'x'));
}

TEST(PathConversion, FailuresThrowSystemErrorWithTheCodecvtCategory) {
  const fs::detail::utf8_codecvt_facet utf8(1);
  try {
    // These are the first two bytes of a three-byte sequence, so the input is cut short rather
    // than malformed and the code is partial, not error.
    fs::path("\xE2\x82").wstring(utf8);
    FAIL() << "no exception";
  } catch (const quarn::system::system_error& e) {
    EXPECT_EQ(e.code().category(), fs::codecvt_error_category());
    EXPECT_EQ(e.code().value(), std::codecvt_base::partial);
    // rfind with position 0 can match only at the start, which makes this a prefix test and leaves
    // the rest of the message open.
    EXPECT_EQ(std::string(e.what()).rfind("quarn::filesystem::path codecvt to wstring: partial", 0), 0u);
  }
  // The classic locale's facet cannot narrow a value outside its character set.
  try {
    fs::path(std::wstring(1, static_cast<wchar_t>(0x20AC)),
             std::use_facet<fs::path::codecvt_type>(std::locale::classic()));
    FAIL() << "no exception";
  } catch (const quarn::system::system_error& e) {
    EXPECT_EQ(e.code().category(), fs::codecvt_error_category());
    EXPECT_NE(std::string(e.what()).find("quarn::filesystem::path codecvt to string"), std::string::npos);
  }
  const auto& cat = fs::codecvt_error_category();
  EXPECT_STREQ(cat.name(), "codecvt");
  // The index is the std::codecvt_base::result value, ok to noconv being 0 to 3; 4 lies outside
  // the enumeration and gets the fallback text.
  const char* texts[] = {"ok", "partial", "error", "noconv", "unknown error"};
  for (int value = 0; value < 5; ++value) EXPECT_EQ(cat.message(value), texts[value]);
}

TEST(PathConversion, StandardCodeConversionOfTheLibraryCategory) {
  const quarn::system::error_code code(std::codecvt_base::error, fs::codecvt_error_category());
  const std::error_code converted = code;
  EXPECT_STREQ(converted.category().name(), "codecvt");
  EXPECT_EQ(converted.message(), "error");
  // Concurrent first conversions agree on one adapter.
  std::vector<const std::error_category*> seen(4);
  std::vector<std::thread> threads;
  // Each thread writes its own slot, so no lock is needed, and the vector keeps its size, so the
  // references stay valid. The slots are read only after the joins.
  for (auto& slot : seen)
    threads.emplace_back([&slot] {
      slot = &static_cast<const std::error_category&>(fs::codecvt_error_category());
    });
  for (auto& t : threads) t.join();
  // std::error_category compares by address, so two adapters for one category would make equal
  // codes compare unequal.
  for (const auto* cat : seen) EXPECT_EQ(cat, &converted.category());
}

TEST(PathLocale, ImbueKeepsFacetsThatCallersHoldAlive) {
  // Only a reference is held, not a locale. The locale returned by imbue below dies with its inner
  // scope, so nothing in this test keeps the old facet alive.
  const fs::path::codecvt_type& before = fs::path::codecvt();
  const std::locale utf8(std::locale::classic(), new fs::detail::utf8_codecvt_facet);
  { const std::locale previous = fs::path::imbue(utf8); }
  // The facet handed out before imbue must still be usable.
  EXPECT_GE(before.max_length(), 1);
  EXPECT_EQ(fs::path(L"\u20ac").string(), "\xE2\x82\xAC");
  std::vector<std::thread> threads;
  for (int i = 0; i < 4; ++i)
    threads.emplace_back([&utf8] {
      for (int round = 0; round < 50; ++round) {
        // All threads install the same locale, so whichever call came last, the facet read next is
        // a UTF-8 one with a maximum length of 6.
        fs::path::imbue(utf8);
        EXPECT_EQ(fs::path::codecvt().max_length(), 6);
      }
    });
  for (auto& t : threads) t.join();
  // The imbued locale is shared by the whole process; leaving the UTF-8 one in place would change
  // conversions in later tests.
  fs::path::imbue(std::locale::classic());
}

TEST(PathDotPaths, AreDotAndDotDot) {
  EXPECT_EQ(fs::detail::dot_path().string(), ".");
  EXPECT_EQ(fs::detail::dot_dot_path().string(), "..");
}

}  // namespace
