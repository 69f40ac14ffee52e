// Times a piece of work on the wall, steady, thread and process clocks, then draws a few
// random words. An optional argument names another random device; a bad name shows how a
// failure reads.
#include <quarn/chrono/clocks.hpp>
#include <quarn/random/random_device.hpp>

#include <cinttypes>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

namespace qc = quarn::chrono;

namespace {

// Enough arithmetic to register on the CPU clocks.
std::uint64_t work() {
  std::vector<std::uint64_t> v(1 << 20);
  std::uint64_t x = 88172645463325252ULL;
  for (auto& e : v) {
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    e = x;
  }
  std::uint64_t sum = 0;
  for (int round = 0; round < 20; ++round)
    for (auto e : v) sum += e % 1000003;
  return sum;
}

double ms(std::int64_t ns) { return static_cast<double>(ns) / 1e6; }

}  // namespace

int main(int argc, char** argv) {
  const auto wall = qc::system_clock::now();
  std::time_t now = qc::system_clock::to_time_t(wall);
  char date[64];
  std::strftime(date, sizeof date, "%Y-%m-%d %H:%M:%S UTC", std::gmtime(&now));
  std::printf("wall clock: %s\n", date);

  const auto steady0 = qc::steady_clock::now();
  const auto thread0 = qc::thread_clock::now();
  const auto process0 = qc::process_cpu_clock::now();
  const std::uint64_t result = work();
  const auto steady = (qc::steady_clock::now() - steady0).count();
  const auto thread = (qc::thread_clock::now() - thread0).count();
  const auto process = (qc::process_cpu_clock::now() - process0).count();
  std::printf("work result %" PRIu64 "\n", result);
  std::printf("  steady clock:        %8.2f ms\n", ms(steady));
  std::printf("  thread clock:        %8.2f ms\n", ms(thread));
  std::printf("  process real/user/system: %.2f / %.2f / %.2f ms (10 ms ticks)\n",
              ms(process.real), ms(process.user), ms(process.system));

  try {
    const std::string device = argc > 1 ? argv[1] : "/dev/urandom";
    quarn::random::random_device rd(device);
    std::printf("random words:");
    for (int i = 0; i < 4; ++i) std::printf(" %08x", static_cast<unsigned>(rd()));
    std::printf("\n");
  } catch (const std::exception& e) {
    std::printf("error: %s\n", e.what());
    return 1;
  }
  return 0;
}
