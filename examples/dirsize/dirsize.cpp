// dirsize: a small du. Walks a tree one directory iterator per directory and prints, for every
// directory, the bytes of the regular files below it (their apparent sizes) and how many there
// are. Symbolic links are not followed. Entries that cannot be read are reported and passed
// over: a directory that cannot be read leaves out only itself, and its siblings still count.
//
//   dirsize DIR      report on DIR
//   dirsize --demo   build a small tree in the temporary directory, report on it, remove it
#include "command_line.hpp"

#include <quarn/filesystem.hpp>

#include <cerrno>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace fs = quarn::filesystem;
namespace po = quarn::program_options;

namespace {

const example::program program{
    "dirsize", "[options] DIR | --demo",
    "Shows the apparent size of the regular files below each directory of DIR and how many\n"
    "there are. Symbolic links are not followed; what cannot be read is reported and passed\n"
    "over, and makes the exit status 1."};

// "1 file", "2 files".
std::string count(std::uintmax_t n, const char* one, const char* many) {
  return std::to_string(n) + ' ' + (n == 1 ? one : many);
}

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
        example::report_failure(program, "cannot get the size of " + example::quoted(entry.path().string()) +
                                             ": " + size_error.message());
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
      example::report_failure(program, "cannot read " + example::quoted(dir.string()) + ": " + ec.message());
      if (dir == root) return 1;
      ++unreadable;
    }
  }
  for (const auto& [dir, t] : by_directory)
    std::printf("%10s %12s  %s\n", human(t.bytes).c_str(), count(t.files, "file ", "files").c_str(),
                dir.c_str());
  if (unreadable) std::printf("%s could not be read\n", count(unreadable, "entry", "entries").c_str());
  return unreadable;
}

[[noreturn]] void fail(const char* what, const fs::path& p, int error) {
  throw fs::filesystem_error(what, p, quarn::system::error_code(error, quarn::system::system_category()));
}

void write(const fs::path& p, std::size_t size) {
  std::FILE* f = std::fopen(p.c_str(), "wb");
  if (!f) fail("cannot create", p, errno);
  const std::string block(size, 'x');
  int error = std::fwrite(block.data(), 1, block.size(), f) == block.size() ? 0 : errno;
  if (std::fclose(f) != 0 && error == 0) error = errno;
  if (error != 0) fail("cannot write", p, error);
}

// Removes the demo tree however the demo ends.
struct removed_at_exit {
  ~removed_at_exit() {
    quarn::system::error_code ignored;
    fs::remove_all(root, ignored);
  }
  fs::path root;
};

int demo() {
  const fs::path root = fs::temp_directory_path() / fs::unique_path("dirsize-demo-%%%%%%%%");
  const removed_at_exit cleanup{root};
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
  std::printf("removed %s\n", count(fs::remove_all(root), "entry", "entries").c_str());
  return unreadable == 0 ? example::success : example::failure;
}

}  // namespace

int main(int argc, char** argv) {
  po::options_description options;
  options.add_options()("demo", "build a small tree in the temporary directory, report on it, remove it");
  po::options_description arguments;
  arguments.add_options()("directory", po::value<std::string>(), "the directory to report on");
  po::positional_options_description positional;
  positional.add("directory", 1);
  po::variables_map vm;
  if (const auto stop = example::parse_command_line(argc, argv, program, options, arguments, positional, vm))
    return *stop;
  if (vm.count("demo") == vm.count("directory"))
    return example::report_usage_error(program, "give either a directory or --demo");
  try {
    if (vm.count("demo")) return demo();
    return report(vm["directory"].as<std::string>()) == 0 ? example::success : example::failure;
  } catch (const fs::filesystem_error& e) {
    return example::report_failure(program, e.what());
  }
}
