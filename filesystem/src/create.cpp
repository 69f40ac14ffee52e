// Creating directories and links, and reading links.
#include <quarn/filesystem/operations.hpp>

#include "error_sink.hpp"
#include "path_access.hpp"
#include "path_v4.hpp"

#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace quarn {
namespace filesystem {
namespace detail {

namespace {

// Such elements name no directory of their own, so create_directories neither looks them up nor
// creates them.
bool is_dot_or_empty_element(const path& element) {
  return element.empty() || is_dot_or_dot_dot(element.native());
}

}  // namespace

// Returns true only when this call made the directory; one that is already there gives false
// without an error.
bool create_directory(const path& p, const path* existing, error_code* ec) {
  const error_sink<bool> sink("quarn::filesystem::create_directory", p, ec);
  mode_t mode = 0777;
  if (existing) {
    struct stat st;
    if (::stat(existing->c_str(), &st) != 0) return sink.fail(system_code(errno), p, *existing);
    if (!S_ISDIR(st.st_mode)) return sink.fail(system_code(ENOTDIR), p, *existing);
    // mkdir still applies the process umask to this mode, so the new directory can end up with
    // fewer permissions than the existing one.
    mode = st.st_mode;
  }
  if (::mkdir(p.c_str(), mode) == 0) return true;
  // Saved at once, because the status call below can overwrite errno.
  const int value = errno;
  error_code ignored;
  // Asking only after mkdir has failed leaves no gap between check and creation: a directory that
  // another process made in the meantime counts as existing.
  if (is_directory(status(p, &ignored))) return false;
  return sink.fail(value);
}

// For "a/b/c" where only "a" exists, the walk back stops at "a", skip becomes 1, and the forward
// pass creates "a/b" and then "a/b/c". The result is that of the last level handed to
// create_directory.
bool create_directories(const path& p, error_code* ec) {
  const error_sink<bool> sink("quarn::filesystem::create_directories", p, ec);
  if (p.empty()) return sink.fail(generic_code(EINVAL));

  // Walk back to the longest prefix that exists.
  path existing = p;
  while (existing.has_relative_path()) {
    const path name = filename_v4(existing);
    if (!is_dot_or_empty_element(name)) {
      error_code local;
      const file_state state = status(existing, &local);
      if (state.kind() == file_kind::status_failed) return sink.fail(local, p, existing);
      if (state.kind() != file_kind::not_found) break;
    }
    existing = existing.parent_path();
  }

  // Then forward again, creating each missing level.
  std::size_t skip = 0;
  // Counted with the same increment as the pass over p below, so that skip matches the elements of
  // p already covered by existing.
  for (auto it = existing.begin(); it != existing.end(); path_algorithms::increment_v4(it)) ++skip;
  path current = existing;
  bool created = false;
  for (auto it = p.begin(); it != p.end(); path_algorithms::increment_v4(it)) {
    if (skip > 0) {
      --skip;
      continue;
    }
    current = joined_v4(current, *it);
    // The element stays in current, so later levels are created beneath it, and created keeps the
    // result of the level before.
    if (is_dot_or_empty_element(*it)) continue;
    error_code local;
    created = create_directory(current, nullptr, &local);
    if (local) return sink.fail(local, p, current);
  }
  return created;
}

// The target is stored as given and need not exist; a relative one is resolved from the link's
// directory.
void create_symlink(const path& to, const path& link, error_code* ec) {
  const error_sink<void> sink("quarn::filesystem::create_symlink", to, link, ec);
  if (::symlink(to.c_str(), link.c_str()) != 0) sink.fail(errno);
}

void create_directory_symlink(const path& to, const path& link, error_code* ec) {
  const error_sink<void> sink("quarn::filesystem::create_directory_symlink", to, link, ec);
  if (::symlink(to.c_str(), link.c_str()) != 0) sink.fail(errno);
}

void create_hard_link(const path& to, const path& link, error_code* ec) {
  const error_sink<void> sink("quarn::filesystem::create_hard_link", to, link, ec);
  if (::link(to.c_str(), link.c_str()) != 0) sink.fail(errno);
}

path read_symlink(const path& p, error_code* ec) {
  const error_sink<path> sink("quarn::filesystem::read_symlink", p, ec);
  char small[1024];
  ssize_t n = ::readlink(p.c_str(), small, sizeof small);
  if (n < 0) return sink.fail(errno);
  // readlink neither terminates the text nor reports truncation, so a completely filled buffer may
  // hold a cut-off target: 1024 bytes returned here lead to a retry with 2048.
  if (static_cast<std::size_t>(n) < sizeof small) return path(std::string(small, static_cast<std::size_t>(n)));
  for (std::size_t size = 2048; size <= 32768; size *= 2) {
    std::vector<char> buffer(size);
    n = ::readlink(p.c_str(), buffer.data(), size);
    if (n < 0) return sink.fail(errno);
    if (static_cast<std::size_t>(n) < size) return path(std::string(buffer.data(), static_cast<std::size_t>(n)));
  }
  // Reached when even 32768 bytes were filled.
  return sink.fail(ENAMETOOLONG);
}

void copy_symlink(const path& existing_symlink, const path& new_symlink, error_code* ec) {
  const error_sink<void> sink("quarn::filesystem::copy_symlink", existing_symlink, new_symlink, ec);
  const path target = read_symlink(existing_symlink, ec);
  // Without this check a failed read would go on to create a link from an unusable target.
  if (sink.failed()) return;
  create_symlink(target, new_symlink, ec);
}

}  // namespace detail
}  // namespace filesystem
}  // namespace quarn
