// dirsize: a small du. Walks a tree with the recursive directory iterator and prints, for every
// directory, the bytes of the regular files below it (their apparent sizes) and how many there
// are. Symbolic links are not followed. Entries that cannot be read are reported and passed
// over: a directory that cannot be read leaves out only itself, and its siblings still count.
//
//   dirsize DIR      report on DIR
//   dirsize --demo   build a small tree in the temporary directory, report on it, remove it
#include <quarn/filesystem.hpp>

#include <cerrno>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace fs = quarn::filesystem;

namespace {

struct totals {
  std::uintmax_t bytes = 0;
  std::uintmax_t files = 0;
};

std::string human(std::uintmax_t bytes) {
  const char* units[] = {"B", "KiB", "MiB", "GiB", "TiB"};
  double value = static_cast<double>(bytes);
  int unit = 0;
  while (value >= 1024 && unit < 4) {
    value /= 1024;
    ++unit;
  }
  char text[32];
  std::snprintf(text, sizeof text, unit == 0 ? "%.0f %s" : "%.1f %s", value, units[unit]);
  return text;
}

// Returns the number of entries that could not be read.
int report(fs::path root) {
  // Entries come back as root/name; without trailing separators root is their ancestor.
  while (root.size() > 1 && root.native().back() == '/') root.remove_trailing_separator();
  std::map<fs::path, totals> by_directory{{root, {}}};
  int unreadable = 0;
  // Each directory is read with an iterator of its own, so a failure ends the reading of that
  // directory only; the ones still pending are read all the same.
  std::vector<fs::path> pending{root};
  while (!pending.empty()) {
    const fs::path dir = std::move(pending.back());
    pending.pop_back();
    quarn::system::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
      const fs::directory_entry& entry = *it;
      if (entry.is_symlink()) continue;
      if (entry.is_directory()) {
        by_directory[entry.path()];
        pending.push_back(entry.path());
        continue;
      }
      if (!entry.is_regular_file()) continue;
      quarn::system::error_code size_error;
      const std::uintmax_t size = fs::file_size(entry.path(), size_error);
      if (size_error) {
        std::fprintf(stderr, "dirsize: %s: %s\n", entry.path().c_str(), size_error.message().c_str());
        ++unreadable;
        continue;
      }
      // Every directory from the file's own up to the root holds it.
      for (fs::path up = dir;; up = up.parent_path()) {
        totals& t = by_directory[up];
        t.bytes += size;
        ++t.files;
        if (up == root) break;
      }
    }
    if (ec) {
      std::fprintf(stderr, "dirsize: cannot read %s: %s\n", dir.c_str(), ec.message().c_str());
      if (dir == root) return 1;
      ++unreadable;
    }
  }
  for (const auto& [dir, t] : by_directory)
    std::printf("%10s %6ju files  %s\n", human(t.bytes).c_str(), t.files, dir.c_str());
  if (unreadable) std::printf("%d entries could not be read\n", unreadable);
  return unreadable;
}

void write(const fs::path& p, std::size_t size) {
  std::FILE* f = std::fopen(p.c_str(), "wb");
  if (!f) throw fs::filesystem_error("cannot create", p, quarn::system::error_code(errno, quarn::system::system_category()));
  const std::string block(size, 'x');
  std::fwrite(block.data(), 1, block.size(), f);
  std::fclose(f);
}

int demo() {
  const fs::path root = fs::temp_directory_path() / fs::unique_path("dirsize-demo-%%%%%%%%");
  fs::create_directories(root / "src/detail");
  fs::create_directories(root / "docs");
  fs::create_directories(root / "empty");
  write(root / "README", 1200);
  write(root / "src/main.cpp", 20000);
  write(root / "src/util.cpp", 5000);
  write(root / "src/detail/impl.cpp", 300000);
  write(root / "docs/manual.txt", 70000);
  fs::create_symlink("../src", root / "docs/sources");  // listed, not followed
  const int unreadable = report(root);
  std::printf("removed %ju entries\n", fs::remove_all(root));
  return unreadable == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: dirsize DIR | dirsize --demo\n");
    return 2;
  }
  try {
    if (std::string(argv[1]) == "--demo") return demo();
    return report(argv[1]) == 0 ? 0 : 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "dirsize: %s\n", e.what());
    return 1;
  }
}
