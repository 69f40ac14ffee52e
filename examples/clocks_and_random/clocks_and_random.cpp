// Times a piece of work on the wall, steady, thread and process clocks, then draws a few
// random words from a random device. Naming another device (--device) shows how a failure to
// open or read it is reported.
//
//   clocks_and_random
//   clocks_and_random --device /dev/random --words 8
#include "command_line.hpp"

#include <quarn/chrono/clocks.hpp>
#include <quarn/random/random_device.hpp>

#include <cinttypes>
#include <cstdio>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

namespace qc = quarn::chrono;
namespace po = quarn::program_options;

namespace {

const example::program program{"clocks_and_random", "[options]",
                               "Times some work on the quarn clocks, then draws random words from a "
                               "random device."};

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

void time_the_work() {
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
}

// The cause of a failed read of the device; an error value of 0 means that it ran out.
std::string read_failure(const quarn::system::system_error& e) {
  return e.code().value() == 0 ? "it ended before four bytes" : e.code().message();
}

}  // namespace

int main(int argc, char** argv) {
  std::string device;
  unsigned words = 0;
  po::options_description options;
  options.add_options()
      ("device,d", po::value<std::string>(&device)->default_value("/dev/urandom")->value_name("file"),
       "the random device to read")
      ("words,n", po::value<unsigned>(&words)->default_value(4)->value_name("n"),
       "how many random words to draw (at most 1024)");
  po::variables_map vm;
  if (const auto stop = example::parse_command_line(argc, argv, program, options, vm))
    return *stop;
  if (words > 1024)
    return example::report_usage_error(program, "option '--words' takes at most 1024, not " +
                                                    std::to_string(words));

  // The device is opened before the work is timed, so that a bad name is reported at once.
  std::optional<quarn::random::random_device> rd;
  try {
    rd.emplace(device);
  } catch (const quarn::system::system_error& e) {
    return example::report_failure(program, "cannot open random device " + example::quoted(device) +
                                                ": " + e.code().message());
  }

  time_the_work();

  std::vector<std::uint32_t> drawn;
  try {
    while (drawn.size() < words) drawn.push_back((*rd)());
  } catch (const quarn::system::system_error& e) {
    return example::report_failure(program, "cannot read random device " + example::quoted(device) +
                                                ": " + read_failure(e));
  }
  std::printf("random words:");
  for (const std::uint32_t word : drawn) std::printf(" %08" PRIx32, word);
  std::printf("\n");
  return example::success;
}
