// dirsize over a tree with unreadable directories, run as an unprivileged user: each
// unreadable directory is reported and left out, and everything beside it still counts.
#include <quarn/filesystem.hpp>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <grp.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr uid_t unprivileged = 65534;
constexpr int unreachable_program = 125;

void write_file(const std::string& p, std::size_t size) { std::ofstream(p) << std::string(size, 'x'); }

// Runs dirsize on dir in a child that has dropped root's privileges; returns its standard
// output, and its exit status through `status`.
std::string run_unprivileged(const std::string& dir, int& status) {
  int out[2];
  if (::pipe2(out, O_CLOEXEC) != 0) return {};
  const pid_t child = ::fork();
  if (child == 0) {
    if (::geteuid() == 0 &&
        (::setgroups(0, nullptr) != 0 || ::setgid(unprivileged) != 0 || ::setuid(unprivileged) != 0))
      ::_exit(126);
    // A build tree below a private home folder is out of the unprivileged user's reach.
    if (::access(DIRSIZE, X_OK) != 0) ::_exit(unreachable_program);
    ::dup2(out[1], STDOUT_FILENO);
    // A cross build runs its programs through an emulator, which the child must name itself.
    const char* emulator = DIRSIZE_EMULATOR;
    if (*emulator != '\0')
      ::execlp(emulator, emulator, DIRSIZE, dir.c_str(), static_cast<char*>(nullptr));
    else
      ::execl(DIRSIZE, DIRSIZE, dir.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(out[1]);
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
  ::close(out[0]);
  ::waitpid(child, &status, 0);
  return text;
}

// The totals line that dirsize prints for dir.
std::string line_for(const std::string& output, const std::string& dir) {
  std::size_t start = 0;
  for (std::size_t end; (end = output.find('\n', start)) != std::string::npos; start = end + 1) {
    const std::string line = output.substr(start, end - start);
    if (line.size() >= dir.size() + 2 && line.compare(line.size() - dir.size() - 2, std::string::npos, "  " + dir) == 0)
      return line;
  }
  return {};
}

// A fresh directory that everyone may enter, removed with its content at the end of the test.
struct scoped_tree {
  scoped_tree() {
    const char* base = std::getenv("TMPDIR");
    root = std::string(base && *base ? base : "/tmp") + "/quarn-dirsize-XXXXXX";
    if (::mkdtemp(&root[0]) == nullptr || ::chmod(root.c_str(), 0755) != 0) root.clear();
  }
  ~scoped_tree() {
    if (root.empty()) return;
    // Removal must be able to enter the locked directories again.
    for (const std::string& dir : locked) ::chmod(dir.c_str(), 0755);
    quarn::system::error_code ec;
    quarn::filesystem::remove_all(root, ec);
  }
  std::string root;
  std::vector<std::string> locked;
};

TEST(DirsizeExample, UnreadableDirectoriesLeaveOutOnlyThemselves) {
  scoped_tree tree;
  const std::string& root = tree.root;
  ASSERT_FALSE(root.empty());
  // 20 readable bytes in 9 files. Every subdirectory also holds a locked directory; the order
  // in which a directory lists its entries is the file system's, so with four of them a walk
  // that gives up on a directory after its first failure misses files in all but rare orders.
  write_file(root + "/top", 4);
  const char* subdirectories[] = {"d1", "d2", "d3", "d4"};
  for (const char* name : subdirectories) {
    const std::string sub = root + "/" + name;
    ASSERT_EQ(::mkdir(sub.c_str(), 0755), 0);
    ASSERT_EQ(::mkdir((sub + "/locked").c_str(), 0755), 0);
    write_file(sub + "/locked/hidden", 1000);
    tree.locked.push_back(sub + "/locked");
    ASSERT_EQ(::chmod((sub + "/locked").c_str(), 0), 0);
    write_file(sub + "/f1", 2);
    write_file(sub + "/f2", 2);
  }

  int status = 0;
  const std::string output = run_unprivileged(root, status);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == unreachable_program)
    GTEST_SKIP() << "an unprivileged user cannot reach " << DIRSIZE;
  EXPECT_EQ(WEXITSTATUS(status), 1) << "unreadable parts make the exit status 1";
  EXPECT_NE(line_for(output, root).find("20 B      9 files"), std::string::npos) << output;
  for (const char* name : subdirectories) {
    SCOPED_TRACE(name);
    EXPECT_NE(line_for(output, root + "/" + name).find("4 B      2 files"), std::string::npos) << output;
  }
  EXPECT_NE(output.find("4 entries could not be read"), std::string::npos) << output;
}

}  // namespace
