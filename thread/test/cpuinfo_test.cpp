/*
 * Feeds made-up cpuinfo texts to the physical core counter and compares its result with a table.
 * Each text is written to one temporary file, which is parsed by path, and the file is finally
 * deleted to try the missing-file case. The counter yields the number of distinct pairs of
 * physical and core id, or the hardware concurrency when the text is malformed or has no such
 * pairs.
 */
#include <quarn/thread/detail/cpuinfo.hpp>
#include <quarn/thread/thread.hpp>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include <unistd.h>

namespace {

struct CpuinfoCase {
  const char* name;
  const char* text;
  int expected;  // -1: hardware_concurrency()
};

// Equal pairs count once: (0,0), (0,0), (0,1) gives 2. A bad line also discards what was found
// before it, as in the "garbage" case, where the valid pair (0,0) does not lead to 1. Ids must fit
// in 32 bits, so 4294967295 is accepted and 4294967296 is not.
const CpuinfoCase cases[] = {
    {"two packages, two cores each",
     "processor\t: 0\nphysical id\t: 0\ncore id\t\t: 0\n\n"
     "processor\t: 1\nphysical id\t: 0\ncore id\t\t: 1\n\n"
     "processor\t: 2\nphysical id\t: 1\ncore id\t\t: 0\n\n"
     "processor\t: 3\nphysical id\t: 1\ncore id\t\t: 1\n",
     4},
    {"hyper-threads count once",
     "physical id : 0\ncore id : 0\nphysical id : 0\ncore id : 0\nphysical id : 0\ncore id : 1\n",
     2},
    {"blanks, tabs and CR are trimmed", "  physical id \t:\t 3 \r\n core id:  7\r\n", 1},
    {"no physical or core id lines", "processor : 0\nBogoMIPS : 50.00\n", -1},
    {"empty file", "", -1},
    {"a line without colon ends the scan", "physical id : 0\ncore id : 0\ngarbage\n", -1},
    {"non-digit value", "physical id : 0\ncore id : 1a\n", -1},
    {"empty value", "physical id :\ncore id : 1\n", -1},
    {"value above 32 bits", "physical id : 4294967296\ncore id : 0\n", -1},
    {"largest 32-bit value", "physical id : 4294967295\ncore id : 4294967295\n", 1},
    {"negative value", "physical id : -1\ncore id : 0\n", -1},
    {"other keys with odd values are ignored", "flags : x y\nphysical id : 0\ncore id : 5\n", 1},
};

TEST(PhysicalConcurrency, FabricatedCpuinfoFiles) {
  // The process id keeps test processes that run at the same time from sharing the file.
  const std::string path = ::testing::TempDir() + "cpuinfo_" + std::to_string(getpid());
  const unsigned hardware = quarn::thread::hardware_concurrency();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The temporary stream is closed at the end of this statement, so the text is on file before
    // the counter opens it. Binary mode keeps the carriage returns unchanged.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << c.text;
    const unsigned expected = c.expected < 0 ? hardware : static_cast<unsigned>(c.expected);
    EXPECT_EQ(quarn::detail::count_physical_cores(path.c_str()), expected);
  }
  std::remove(path.c_str());
  EXPECT_EQ(quarn::detail::count_physical_cores(path.c_str()), hardware) << "missing file";
}

}  // namespace
