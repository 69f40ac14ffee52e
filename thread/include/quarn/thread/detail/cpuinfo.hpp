// The count behind thread::physical_concurrency(), over any file laid out like /proc/cpuinfo.
#ifndef QUARN_THREAD_DETAIL_CPUINFO_HPP
#define QUARN_THREAD_DETAIL_CPUINFO_HPP

#include <quarn/thread/visibility.hpp>

namespace quarn {
namespace detail {

// Distinct (physical id, core id) pairs listed in the file; the number of online processors
// when the file cannot be read, lists no pair, or holds a line it does not understand.
QUARN_THREAD_DECL unsigned count_physical_cores(const char* cpuinfo_path) noexcept;

}  // namespace detail
}  // namespace quarn

#endif
