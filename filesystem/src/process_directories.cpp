// The current, initial and temporary directories of the process.
#include <quarn/filesystem/operations.hpp>

#include "error_handling.hpp"

#include <cstdlib>
#include <mutex>
#include <unistd.h>
#include <vector>

namespace quarn {
namespace filesystem {
namespace detail {

path current_path(error_code* ec) {
  constexpr const char* what = "quarn::filesystem::current_path";
  clear_error(ec);
  char small[1024];
  if (::getcwd(small, sizeof small)) return path(small);
  if (errno != ERANGE) {
    emit_error(errno, ec, what);
    return path();
  }
  for (std::size_t size = 2048; size <= 32768; size *= 2) {
    std::vector<char> buffer(size);
    if (::getcwd(buffer.data(), size)) return path(buffer.data());
    if (errno != ERANGE) {
      emit_error(errno, ec, what);
      return path();
    }
  }
  emit_error(ENAMETOOLONG, ec, what);
  return path();
}

void current_path(const path& p, error_code* ec) {
  clear_error(ec);
  if (::chdir(p.c_str()) != 0) emit_error(errno, p, ec, "quarn::filesystem::current_path");
}

path initial_path(error_code* ec) {
  // The first successful call fixes the value; the mutex keeps concurrent first calls from
  // racing on it.
  static std::mutex mutex;
  static path initial;
  clear_error(ec);
  std::lock_guard<std::mutex> lock(mutex);
  if (initial.empty()) initial = current_path(ec);
  return initial;
}

path temp_directory_path(error_code* ec) {
  constexpr const char* what = "quarn::filesystem::temp_directory_path";
  clear_error(ec);
  const char* chosen = "/data/local/tmp";
  for (const char* name : {"TMPDIR", "TMP", "TEMP", "TEMPDIR"}) {
    if (const char* value = std::getenv(name)) {
      chosen = value;
      break;
    }
  }
  const path p(chosen);
  if (p.empty()) {
    emit_error(ENOTDIR, p, ec, what);
    return p;
  }
  const file_state state = status(p, ec);
  if (failed(ec)) return path();
  if (!is_directory(state)) emit_error(ENOTDIR, p, ec, what);
  return p;
}

}  // namespace detail
}  // namespace filesystem
}  // namespace quarn
