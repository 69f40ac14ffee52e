// Tree walks, tree copy and removal, and a large file copy, against std::filesystem.
//
// The trees have 100,000 entries (10 x 10 x 10 directories holding 99 files of 64 bytes each)
// and live under $TMPDIR (or /tmp); everything made here is removed at the end.
#include <quarn/filesystem.hpp>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

namespace qfs = quarn::filesystem;
namespace sfs = std::filesystem;

// Three levels give 10 + 100 + 1000 = 1110 directories below the root.
constexpr int fan_out = 10;
// Only the 1000 deepest directories hold files, which makes 99 * 1000 = 99000.
constexpr int files_per_directory = 99;
constexpr std::size_t large_file_size = std::size_t(256) << 20;

// Empty until main has created the directory. tree() and large_file() keep the paths they build
// from it, so neither may be called earlier.
std::string scratch;  // the benchmark's own directory

std::string in_scratch(const char* name) { return scratch + "/" + name; }

// Creates or truncates the file and fills it from one reusable block of at most 1 MiB. A 64-byte
// file needs a 64-byte block and one write; the 256 MiB file takes 256 writes when each is
// accepted whole.
void write_bytes(const std::string& p, std::size_t size) {
  const int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  const std::string block(std::min<std::size_t>(size, 1 << 20), 'q');
  for (std::size_t done = 0; done < size;) {
    // write may take fewer bytes than asked, so progress follows its return value. The block is
    // one repeated letter, so each write can start at its beginning whatever the offset.
    const ssize_t n = ::write(fd, block.data(), std::min(block.size(), size - done));
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);
}

// About 100,000 entries: 1,110 directories and 99,000 files.
void make_tree(const std::string& root) {
  sfs::create_directory(root);
  for (int a = 0; a < fan_out; ++a)
    for (int b = 0; b < fan_out; ++b)
      for (int c = 0; c < fan_out; ++c) {
        // Only the deepest paths are spelled out, since create_directories makes the missing
        // parents: the first, 0/0/0, creates three directories, and the next, 0/0/1, just one.
        const std::string dir =
            root + "/" + std::to_string(a) + "/" + std::to_string(b) + "/" + std::to_string(c);
        sfs::create_directories(dir);
        for (int f = 0; f < files_per_directory; ++f) write_bytes(dir + "/file" + std::to_string(f), 64);
      }
}

// Builds the shared source tree on the first call and returns the same path afterwards. The walks
// and copies only read it, so one tree serves them all; the removal benchmarks build their own.
const std::string& tree() {
  static const std::string root = [] {
    const std::string p = in_scratch("tree");
    make_tree(p);
    return p;
  }();
  return root;
}

// The flag is fixed at compile time. False counts each entry, 1110 + 99000 = 100110 for this tree,
// as the walk doesn't report the root itself; true also asks each entry for its kind and counts
// just the 1110 directories.
template <bool ask_kind>
void iterate_quarn(benchmark::State& state) {
  for (auto _ : state) {
    std::size_t count = 0;
    for (const auto& e : qfs::recursive_directory_iterator(tree()))
      count += ask_kind ? e.is_directory() : 1;
    benchmark::DoNotOptimize(count);
  }
}

template <bool ask_kind>
void iterate_std(benchmark::State& state) {
  for (auto _ : state) {
    std::size_t count = 0;
    for (const auto& e : sfs::recursive_directory_iterator(tree()))
      count += ask_kind ? e.is_directory() : 1;
    benchmark::DoNotOptimize(count);
  }
}

void remove_all_quarn(benchmark::State& state) {
  const std::string victim = in_scratch("victim");
  for (auto _ : state) {
    // Removal destroys its input, so each iteration needs a new tree. Building it takes far more
    // calls than removing it, hence the paused clock.
    state.PauseTiming();
    make_tree(victim);
    state.ResumeTiming();
    benchmark::DoNotOptimize(qfs::remove_all(victim));
  }
}

// Uses the same victim path as the quarn case, which works because each iteration ends with the
// tree removed.
void remove_all_std(benchmark::State& state) {
  const std::string victim = in_scratch("victim");
  for (auto _ : state) {
    state.PauseTiming();
    make_tree(victim);
    state.ResumeTiming();
    benchmark::DoNotOptimize(sfs::remove_all(victim));
  }
}

void copy_tree_quarn(benchmark::State& state) {
  const std::string target = in_scratch("copy");
  for (auto _ : state) {
    qfs::copy(tree(), target, qfs::copy_recursive);
    state.PauseTiming();
    // The copy must be gone before the next iteration, so that each one creates the whole target
    // from nothing. Both copy benchmarks clean up with the same library, outside the timing.
    sfs::remove_all(target);
    state.ResumeTiming();
  }
}

void copy_tree_std(benchmark::State& state) {
  const std::string target = in_scratch("copy");
  for (auto _ : state) {
    sfs::copy(tree(), target, sfs::copy_options::recursive);
    state.PauseTiming();
    // Without this the second iteration would fail: with no overwrite option,
    // std::filesystem::copy reports an error for a file that already exists.
    sfs::remove_all(target);
    state.ResumeTiming();
  }
}

const std::string& large_file() {
  static const std::string p = [] {
    const std::string name = in_scratch("large");
    write_bytes(name, large_file_size);
    return name;
  }();
  return p;
}

// The target is not removed between iterations: the first creates it and the later ones replace
// its contents, which is why the overwrite option is needed. The std case writes to the same name,
// so it may start with the file already there.
void copy_file_quarn(benchmark::State& state) {
  const std::string target = in_scratch("large_copy");
  for (auto _ : state) qfs::copy_file(large_file(), target, qfs::copy_overwrite_existing);
  // Counts source bytes, 268435456 per iteration, so the report shows throughput.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * large_file_size));
}

void copy_file_std(benchmark::State& state) {
  const std::string target = in_scratch("large_copy");
  for (auto _ : state) sfs::copy_file(large_file(), target, sfs::copy_options::overwrite_existing);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * large_file_size));
}

BENCHMARK(iterate_quarn<false>)->Name("iterate_tree/quarn")->Unit(benchmark::kMillisecond);
BENCHMARK(iterate_std<false>)->Name("iterate_tree/std")->Unit(benchmark::kMillisecond);
BENCHMARK(iterate_quarn<true>)->Name("iterate_tree_kinds/quarn")->Unit(benchmark::kMillisecond);
BENCHMARK(iterate_std<true>)->Name("iterate_tree_kinds/std")->Unit(benchmark::kMillisecond);
BENCHMARK(remove_all_quarn)->Name("remove_all_tree/quarn")->Unit(benchmark::kMillisecond);
BENCHMARK(remove_all_std)->Name("remove_all_tree/std")->Unit(benchmark::kMillisecond);
BENCHMARK(copy_tree_quarn)->Name("copy_recursive_tree/quarn")->Unit(benchmark::kMillisecond);
BENCHMARK(copy_tree_std)->Name("copy_recursive_tree/std")->Unit(benchmark::kMillisecond);
BENCHMARK(copy_file_quarn)->Name("copy_file_256MiB/quarn")->Unit(benchmark::kMillisecond);
BENCHMARK(copy_file_std)->Name("copy_file_256MiB/std")->Unit(benchmark::kMillisecond);

}  // namespace

// Written out instead of using the library's stock main, because the scratch directory must exist
// before the benchmarks start and be removed after they finish.
int main(int argc, char** argv) {
  const char* base = std::getenv("TMPDIR");
  // An unset or empty TMPDIR falls back to /tmp.
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/quarn-fs-bench-XXXXXX";
  // mkdtemp replaces the six X characters in place, so it needs a writable buffer, and the name is
  // final only after it returns. On failure nothing has been created and the program just exits
  // with 1.
  if (::mkdtemp(&pattern[0]) == nullptr) return 1;
  scratch = pattern;
  // Made before any timing starts.
  tree();
  // Like the tree, this is made on first use; without the call here, the first timed file copy
  // would include writing its own source.
  large_file();
  // Written-back, so that no benchmark pays for the setup's dirty pages.
  ::sync();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  sfs::remove_all(scratch);
  return 0;
}
