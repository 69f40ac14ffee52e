// Reading a 64 MiB file through a mapped file and through file_descriptor_source, against
// plain read(2) and std::ifstream. Every side touches every byte (a running sum). The file is
// read once before timing, so all sides read from the page cache.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <quarn/iostreams/device/file_descriptor.hpp>
#include <quarn/iostreams/device/mapped_file.hpp>
#include <string>
#include <vector>

#include "bench_data.hpp"

namespace io = quarn::iostreams;
using iostreams_bench::chunk;

namespace {

// Also the byte count used for throughput, so the file must come out at exactly this size.
constexpr std::size_t file_size = 64u << 20;

// Removed at exit.
struct bench_file {
  std::string path;
  bench_file() {
    const char* tmp = std::getenv("TMPDIR");
    path = std::string(tmp != nullptr ? tmp : "/tmp") + "/quarn-iostreams-bench-XXXXXX";
    // mkstemp fills in the six X characters in place and creates the file, so path holds the real
    // name from here on, and the destructor can unlink it.
    const int fd = ::mkstemp(&path[0]);
    const std::string& block = iostreams_bench::mixed_data();
    // The 8 MiB block goes in 8 times. The size has to be a multiple of the block, as whole blocks
    // are written and a remainder would make the file longer than file_size. A short write aborts,
    // so no benchmark runs on a partial file.
    for (std::size_t done = 0; done < file_size; done += block.size())
      if (::write(fd, block.data(), block.size()) != static_cast<ssize_t>(block.size())) std::abort();
    ::close(fd);
  }
  ~bench_file() { ::unlink(path.c_str()); }
};

// The static object creates the file on the first call and removes it when the program exits
// normally.
const std::string& file_path() {
  static const bench_file file;
  return file.path;
}

// Going through unsigned char makes byte 0xFF add 255 rather than -1 where char is signed. The
// largest total, 255 * 67108864, is far below the 64-bit limit.
std::uint64_t sum(const char* p, std::size_t n) {
  std::uint64_t s = 0;
  for (std::size_t i = 0; i < n; ++i) s += static_cast<unsigned char>(p[i]);
  return s;
}

template <class F>
void run(benchmark::State& state, F f) {
  for (auto _ : state) benchmark::DoNotOptimize(f());
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file_size));
}

// Each iteration maps the file anew and unmaps it after the sum, so mapping and page faults are in
// the time. There is no copy into a buffer: the sum reads the mapping directly.
void mapped(benchmark::State& state) {
  run(state, [] {
    io::mapped_file_source map(file_path());
    return sum(map.data(), map.size());
  });
}

void descriptor_source(benchmark::State& state) {
  run(state, [] {
    io::file_descriptor_source in(file_path());
    std::vector<char> buffer(chunk);
    std::uint64_t s = 0;
    // Adds up just the n bytes delivered, as a read may return less than a chunk; zero or a
    // negative value ends the loop.
    for (std::streamsize n; (n = in.read(buffer.data(), static_cast<std::streamsize>(chunk))) > 0;)
      s += sum(buffer.data(), static_cast<std::size_t>(n));
    return s;
  });
}

// The floor for the copying readers: the same chunk size and the same new buffer per iteration,
// with nothing between the loop and the system call.
void plain_read(benchmark::State& state) {
  run(state, [] {
    const int fd = ::open(file_path().c_str(), O_RDONLY | O_CLOEXEC);
    std::vector<char> buffer(chunk);
    std::uint64_t s = 0;
    for (ssize_t n; (n = ::read(fd, buffer.data(), chunk)) > 0;)
      s += sum(buffer.data(), static_cast<std::size_t>(n));
    ::close(fd);
    return s;
  });
}

void ifstream_read(benchmark::State& state) {
  run(state, [] {
    std::ifstream in(file_path(), std::ios_base::binary);
    std::vector<char> buffer(chunk);
    std::uint64_t s = 0;
    // The last read may fail and still deliver bytes; gcount() keeps them in the sum.
    while (in.read(buffer.data(), static_cast<std::streamsize>(chunk)) || in.gcount() > 0)
      s += sum(buffer.data(), static_cast<std::size_t>(in.gcount()));
    return s;
  });
}

// Both of ours against both peers: mapped reading is compared with read(2) and ifstream too.
BENCHMARK(mapped)->Name("file_read_mapped/quarn")->Unit(benchmark::kMillisecond);
// The two peers are registered twice under different names, so each of our readers has a complete
// group to be compared with.
BENCHMARK(plain_read)->Name("file_read_mapped/read")->Unit(benchmark::kMillisecond);
BENCHMARK(ifstream_read)->Name("file_read_mapped/ifstream")->Unit(benchmark::kMillisecond);
BENCHMARK(descriptor_source)->Name("file_read_descriptor/quarn")->Unit(benchmark::kMillisecond);
BENCHMARK(plain_read)->Name("file_read_descriptor/read")->Unit(benchmark::kMillisecond);
BENCHMARK(ifstream_read)->Name("file_read_descriptor/ifstream")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
