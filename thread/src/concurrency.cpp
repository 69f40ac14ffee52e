/*
 * Counts the processors that are online and, separately, the distinct physical cores. The first
 * figure comes from sysconf, the second from parsing "key : value" lines of a cpuinfo text.
 * Whenever that text cannot be opened or parsed, or lists no cores, the physical count falls back
 * to the logical one, so callers see no error.
 */
#include <quarn/thread/detail/cpuinfo.hpp>
#include <quarn/thread/thread.hpp>

#include <cstdint>
#include <fstream>
#include <set>
#include <string>
#include <utility>

#include <unistd.h>

namespace quarn {
namespace detail {
namespace {

std::string trimmed(const std::string& text) {
  const char* const blanks = " \t\r\n";
  const auto first = text.find_first_not_of(blanks);
  if (first == std::string::npos) return std::string();
  const auto last = text.find_last_not_of(blanks);
  return text.substr(first, last - first + 1);
}

// A decimal number that fits 32 bits, nothing else.
bool parse_u32(const std::string& text, std::uint32_t& out) {
  if (text.empty()) return false;
  std::uint64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
    // Testing after each digit keeps value below 2^32 before the next multiplication, so the
    // 64-bit sum cannot wrap. 4294967295 passes and 4294967296 is refused at its last digit.
    if (value > UINT32_MAX) return false;
  }
  out = static_cast<std::uint32_t>(value);
  return true;
}

unsigned count_cores(std::istream& in) {
  // Logical processors on the same core repeat the same (physical id, core id) pair, and the set
  // counts it once.
  std::set<std::pair<std::uint32_t, std::uint32_t>> cores;
  std::pair<std::uint32_t, std::uint32_t> current(0, 0);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    const auto colon = line.find(':');
    if (colon == std::string::npos) return thread::hardware_concurrency();
    const std::string key = trimmed(line.substr(0, colon));
    const std::string value = trimmed(line.substr(colon + 1));
    if (key == "physical id") {
      if (!parse_u32(value, current.first)) return thread::hardware_concurrency();
    } else if (key == "core id") {
      if (!parse_u32(value, current.second)) return thread::hardware_concurrency();
      // The pair is stored at "core id", so it uses the latest "physical id" read before it. Pairs
      // (0,0), (0,1), (0,0) give 2 cores.
      cores.insert(current);
    }
  }
  return cores.empty() ? thread::hardware_concurrency() : static_cast<unsigned>(cores.size());
}

}  // namespace

unsigned count_physical_cores(const char* cpuinfo_path) noexcept {
  try {
    std::ifstream in(cpuinfo_path);
    if (!in) return thread::hardware_concurrency();
    return count_cores(in);
  } catch (...) {
    return thread::hardware_concurrency();
  }
}

}  // namespace detail

unsigned thread::hardware_concurrency() noexcept {
  const long count = sysconf(_SC_NPROCESSORS_ONLN);
  // sysconf reports failure as -1, which becomes 0 here.
  return count < 0 ? 0u : static_cast<unsigned>(count);
}

unsigned thread::physical_concurrency() noexcept {
  return detail::count_physical_cores("/proc/cpuinfo");
}

}  // namespace quarn
