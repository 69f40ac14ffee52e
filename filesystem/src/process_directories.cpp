// The current, initial and temporary directories of the process.
#include <quarn/filesystem/operations.hpp>

#include "error_sink.hpp"

#include <cstdlib>
#include <mutex>
#include <unistd.h>
#include <vector>

namespace quarn {
namespace filesystem {
namespace detail {

path current_path(error_code* ec) {
  const error_sink<path> sink("quarn::filesystem::current_path", ec);
  char small[1024];
  if (::getcwd(small, sizeof small)) return path(small);
  if (errno != ERANGE) return sink.fail(errno);
  for (std::size_t size = 2048; size <= 32768; size *= 2) {
    std::vector<char> buffer(size);
    if (::getcwd(buffer.data(), size)) return path(buffer.data());
    if (errno != ERANGE) return sink.fail(errno);
  }
  return sink.fail(ENAMETOOLONG);
}

void current_path(const path& p, error_code* ec) {
  const error_sink<void> sink("quarn::filesystem::current_path", p, ec);
  if (::chdir(p.c_str()) != 0) sink.fail(errno);
}

path initial_path(error_code* ec) {
  // The first successful call fixes the value; the mutex keeps concurrent first calls from
  // racing on it.
  static std::mutex mutex;
  static path initial;
  const error_sink<path> sink("quarn::filesystem::current_path", ec);
  std::lock_guard<std::mutex> lock(mutex);
  if (initial.empty()) initial = current_path(ec);
  return initial;
}

// Android has no /tmp; its shell and apps share /data/local/tmp.
#ifdef __ANDROID__
constexpr const char* fallback_temp_directory = "/data/local/tmp";
#else
constexpr const char* fallback_temp_directory = "/tmp";
#endif

path temp_directory_path(error_code* ec) {
  const error_sink<path> sink("quarn::filesystem::temp_directory_path", ec);
  const char* chosen = fallback_temp_directory;
  for (const char* name : {"TMPDIR", "TMP", "TEMP", "TEMPDIR"}) {
    if (const char* value = std::getenv(name)) {
      chosen = value;
      break;
    }
  }
  const path p(chosen);
  if (p.empty()) return sink.fail(system_code(ENOTDIR), p);
  // status() answers "not found" without failing; here a missing directory is the failure,
  // and both forms report it as the lookup found it.
  error_code lookup;
  const file_state state = status(p, &lookup);
  if (state.kind() == file_kind::status_failed || state.kind() == file_kind::not_found)
    return sink.fail(lookup, p);
  // The error_code form still returns the path that is not a directory.
  if (!is_directory(state)) sink.fail(system_code(ENOTDIR), p);
  return p;
}

}  // namespace detail
}  // namespace filesystem
}  // namespace quarn
