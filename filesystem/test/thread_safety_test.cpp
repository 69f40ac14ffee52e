// What may be shared between threads in the filesystem library: const paths, the locale of
// wide paths (replaced while other threads convert), the states of directory iterators (copies
// destroyed in other threads), and operations on files of every thread at once.
#include "temp_tree.hpp"

#include <gtest/gtest.h>
#include <quarn/filesystem/detail/utf8_codecvt_facet.hpp>
#include <quarn_test/scale.hpp>
#include <quarn_test/threads.hpp>

#include <locale>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace fs = quarn::filesystem;

namespace {

constexpr int thread_count = 4;

// Everything a const path tells, as one string.
std::string describe(const fs::path& p) {
  std::string text = p.root_path().string() + '|' + p.parent_path().string() + '|' +
                     p.filename().string() + '|' + p.stem().string() + '|' + p.extension().string() +
                     '|' + p.lexically_normal().string() + '|' +
                     p.lexically_relative("/usr/local").string() + '|';
  for (auto it = p.end(); it != p.begin();) text += (--it)->string() + ',';
  return text + (p < fs::path("/usr/local/lib") ? "<" : ">=");
}

TEST(SharedPath, OneConstPathIsReadFromSeveralThreads) {
  const fs::path p("/usr/local/lib/../share/doc/archive.tar.gz");
  const std::string expected = describe(p);
  EXPECT_EQ(expected,
            "/|/usr/local/lib/../share/doc|archive.tar.gz|archive.tar|.gz|"
            "/usr/local/share/doc/archive.tar.gz|lib/../share/doc/archive.tar.gz|"
            "archive.tar.gz,doc,share,..,lib,local,usr,/,>=");
  const int rounds = quarn_test::scaled(500);
  quarn_test::run_together(thread_count, [&](int) {
    for (int round = 0; round < rounds; ++round) EXPECT_EQ(describe(p), expected);
  });
}

// The facet that converts wide paths may be replaced while other threads convert: a facet
// once handed out stays alive.
TEST(PathLocale, ImbueWhileOtherThreadsConvertWidePaths) {
  const auto utf8 = [] { return std::locale(std::locale::classic(), new fs::detail::utf8_codecvt_facet); };
  const std::locale previous = fs::path::imbue(utf8());
  const int rounds = quarn_test::scaled(300);
  quarn_test::run_together(thread_count, [&](int index) {
    for (int round = 0; round < rounds; ++round) {
      if (index == 0) {
        fs::path::imbue(utf8());
      } else {
        EXPECT_EQ(fs::path(L"/tmp/\u20ac/\u00e9t\u00e9").string(), "/tmp/\xE2\x82\xAC/\xC3\xA9t\xC3\xA9");
        EXPECT_EQ(fs::path("/tmp/\xE2\x82\xAC").wstring(), L"/tmp/\u20ac");
      }
    }
  });
  fs::path::imbue(previous);
}

class SharedTree : public testing::Test {
 protected:
  void SetUp() override {
    for (const char* dir : {"a", "a/b", "c"}) fs::create_directory(tree / dir);
    for (const char* file : {"f1", "f2", "a/f3", "a/b/f4", "a/b/f5", "c/f6"}) {
      quarn_test::write_file(tree / file, std::string(file));
    }
  }

  quarn_test::temp_tree tree;
};

std::set<std::string> listing(fs::directory_iterator it) {
  std::set<std::string> names;
  for (; it != fs::directory_iterator(); ++it) names.insert(it->path().filename().string());
  return names;
}

TEST_F(SharedTree, SeveralIteratorsWalkOneTreeAtOnce) {
  const std::set<std::string> top = {"a", "c", "f1", "f2"};
  const int rounds = quarn_test::scaled(50);
  quarn_test::run_together(thread_count, [&](int) {
    for (int round = 0; round < rounds; ++round) {
      EXPECT_EQ(listing(fs::directory_iterator(tree.root())), top);
      int files = 0;
      for (const fs::directory_entry& entry : fs::recursive_directory_iterator(tree.root())) {
        files += entry.is_regular_file() ? 1 : 0;
      }
      EXPECT_EQ(files, 6);
    }
  });
}

// Copies of one iterator share its state; each thread reads the current entry and lets its
// copy go, and whichever thread lets go last closes the directory.
TEST_F(SharedTree, CopiesOfOneIteratorAreReadAndDestroyedInOtherThreads) {
  const int rounds = quarn_test::scaled(100);
  const int descriptors = quarn_test::open_descriptor_count();
  for (int round = 0; round < rounds; ++round) {
    std::vector<fs::directory_iterator> copies(thread_count, fs::directory_iterator(tree.root()));
    const fs::path current = copies[0]->path();
    quarn_test::run_together(thread_count, [&](int index) {
      const fs::directory_iterator mine = std::move(copies[static_cast<std::size_t>(index)]);
      EXPECT_EQ(mine->path(), current);
    });
  }
  EXPECT_EQ(quarn_test::open_descriptor_count(), descriptors);
}

TEST_F(SharedTree, EveryThreadWorksOnItsOwnFilesAndReadsTheSharedOnes) {
  const std::string big(300 * 1024, 'q');  // large enough for the kernel's copy paths
  quarn_test::write_file(tree / "big", big);
  std::mutex names_lock;
  std::set<fs::path> names;
  const int rounds = quarn_test::scaled(10);
  quarn_test::run_together(thread_count, [&](int index) {
    const fs::path own = tree.root() / ("t" + std::to_string(index));
    for (int round = 0; round < rounds; ++round) {
      fs::create_directories(own / "x" / "y");
      EXPECT_TRUE(fs::copy_file(tree / "big", own / "x" / "big"));
      EXPECT_EQ(fs::file_size(own / "x" / "big"), big.size());
      fs::copy(tree / "a", own / "a", fs::copy_recursive);
      EXPECT_EQ(quarn_test::read_file(own / "a" / "b" / "f4"), "a/b/f4");
      fs::rename(own / "x" / "big", own / "x" / "y" / "moved");
      EXPECT_TRUE(fs::is_regular_file(own / "x" / "y" / "moved"));
      EXPECT_EQ(fs::file_size(tree / "f1"), 2u);
      EXPECT_TRUE(fs::is_directory(fs::status(tree / "a")));
      EXPECT_EQ(fs::canonical(tree / "a" / ".." / "c"), fs::canonical(tree.root()) / "c");
      const fs::path unique = fs::unique_path();
      {
        const std::lock_guard<std::mutex> guard(names_lock);
        EXPECT_TRUE(names.insert(unique).second) << unique;
      }
      EXPECT_EQ(fs::remove_all(own), 9u);
    }
  });
}

}  // namespace
