// Test support: a scoped temporary directory, small file helpers and a count of the open
// descriptors of the process.
#ifndef QUARN_FILESYSTEM_TEST_TEMP_TREE_HPP
#define QUARN_FILESYSTEM_TEST_TEMP_TREE_HPP

#include <quarn/filesystem.hpp>

#include <gtest/gtest.h>

#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/fsuid.h>
#include <unistd.h>

namespace quarn_test {

namespace fs = quarn::filesystem;

// A fresh directory under the system's temporary directory, removed with everything in it
// when the test ends.
class temp_tree {
 public:
  temp_tree() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/quarn-fs-XXXXXX";
    if (::mkdtemp(&pattern[0]) == nullptr) throw std::runtime_error("mkdtemp failed");
    root_ = pattern;
  }
  temp_tree(const temp_tree&) = delete;
  temp_tree& operator=(const temp_tree&) = delete;
  ~temp_tree() {
    quarn::system::error_code ec;
    fs::remove_all(root_, ec);
  }

  const fs::path& root() const { return root_; }
  fs::path operator/(const char* name) const { return root_ / name; }

 private:
  fs::path root_;
};

inline void write_file(const fs::path& p, const std::string& content) {
  std::ofstream out(p.string(), std::ios::binary);
  out << content;
}

inline std::string read_file(const fs::path& p) {
  std::ifstream in(p.string(), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The number of descriptors the process has open right now.
inline int open_descriptor_count() {
  int count = 0;
  DIR* dir = ::opendir("/proc/self/fd");
  if (dir == nullptr) return -1;
  while (const dirent* entry = ::readdir(dir))
    if (entry->d_name[0] != '.') ++count;
  ::closedir(dir);
  return count - 1;  // the one that reads the list
}

inline bool running_as_root() { return ::geteuid() == 0; }

// Runs the calls of a scope with the file-system identity of an unprivileged user, for this
// thread only, so that permission bits stop reads even when the tests run as root (the
// kernel drops the thread's file capabilities when its fsuid leaves 0).
class unprivileged_scope {
 public:
  unprivileged_scope() : previous_(::setfsuid(root() ? 65534 : ::geteuid())) {}
  ~unprivileged_scope() { ::setfsuid(previous_); }

 private:
  static bool root() { return ::geteuid() == 0; }
  int previous_;
};

}  // namespace quarn_test

#endif
