// remove_all: removes a tree through directory descriptors.
//
// Every entry is examined and removed relative to the descriptor of the directory that lists
// it, and directories are opened with O_NOFOLLOW; so a directory that is swapped for a symbolic
// link during the walk is seen as a link (and only the link is removed), never followed out of
// the tree. The walk keeps its own stack of open levels, so the depth of the tree is bounded by
// the descriptors available, not by the thread's stack.
#include "directory_access.hpp"
#include "error_handling.hpp"
#include "posix_files.hpp"
#include "stat_mapping.hpp"

#include <vector>

namespace quarn {
namespace filesystem {
namespace detail {

namespace {

constexpr const char* remove_all_text = "quarn::filesystem::remove_all";
constexpr const char* remove_text = "quarn::filesystem::remove";
constexpr const char* not_a_directory_text =
    "quarn::filesystem::remove_all: path cannot be opened as a directory";
// How often an entry that changes between lookup and open is looked at again.
constexpr int max_attempts = 5;

// One directory being emptied.
struct level {
  directory_iterator entries;  // reads the directory through its own descriptor
  int fd;                      // that descriptor, valid while entries is not at its end
  int parent_fd;               // the directory that holds this one (AT_FDCWD at the top)
  std::string name;            // this directory's name inside parent_fd
  bool advance = false;        // the current entry has been dealt with
};

// The path of name inside the innermost level, for reports; built only when one is made, so
// that a deep walk does not keep a long path per level.
path path_of(const std::vector<level>& stack, const std::string& name) {
  path full;
  for (const level& l : stack) path_algorithms::append_v4(full, l.name.data(), l.name.data() + l.name.size());
  if (!name.empty()) path_algorithms::append_v4(full, name.data(), name.data() + name.size());
  return full;
}

// The outcome of looking at one entry: removed (1) or gone (0), a directory opened for
// emptying, or a failure (already reported).
struct step_result {
  std::uintmax_t removed = 0;
  int opened_fd = -1;
  bool failed = false;
};

step_result remove_entry(const std::vector<level>& stack, int parent_fd, const std::string& name,
                         file_kind listed_kind, error_code* ec) {
  step_result result;
  // The kind from the directory listing saves a lookup per entry. Neither call follows a
  // link, and an entry that turns out to be of another kind gets the full look below.
  if (listed_kind == file_kind::directory) {
    const int fd = open_at(parent_fd, name.c_str(), O_RDONLY | O_NONBLOCK | O_DIRECTORY | O_NOFOLLOW);
    if (fd >= 0) {
      result.opened_fd = fd;
      return result;
    }
    if (errno == ENOENT) return result;
  } else if (listed_kind != file_kind::status_failed && listed_kind != file_kind::unknown_kind) {
    if (::unlinkat(parent_fd, name.c_str(), 0) == 0) {
      result.removed = 1;
      return result;
    }
    if (is_not_found_error(errno)) return result;
    if (errno != EISDIR) {
      emit_error(errno, path_of(stack, name), ec, remove_text);
      result.failed = true;
      return result;
    }
  }
  int last_error = 0;
  for (int attempt = 0; attempt < max_attempts; ++attempt) {
    struct stat st;
    if (::fstatat(parent_fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT) != 0) {
      if (is_not_found_error(errno)) return result;
      emit_error(errno, path_of(stack, name), ec, remove_all_text);
      result.failed = true;
      return result;
    }
    if (!S_ISDIR(st.st_mode)) {
      if (::unlinkat(parent_fd, name.c_str(), 0) == 0) {
        result.removed = 1;
      } else if (!is_not_found_error(errno)) {
        emit_error(errno, path_of(stack, name), ec, remove_text);
        result.failed = true;
      }
      return result;
    }
    const int fd = open_at(parent_fd, name.c_str(), O_RDONLY | O_NONBLOCK | O_DIRECTORY | O_NOFOLLOW);
    if (fd >= 0) {
      result.opened_fd = fd;
      return result;
    }
    last_error = errno;
    if (last_error == ENOENT) return result;
    if (last_error != ENOTDIR && last_error != ELOOP) {
      emit_error(last_error, path_of(stack, name), ec, remove_all_text);
      result.failed = true;
      return result;
    }
  }
  emit_error(last_error, path_of(stack, name), ec, not_a_directory_text);
  result.failed = true;
  return result;
}

// Starts emptying the directory whose descriptor is fd; false after a reported failure.
bool push_level(std::vector<level>& stack, int fd, int parent_fd, std::string name,
                error_code* ec) {
  directory_iterator_params params;
  params.dir_fd = fd;
  directory_iterator entries;
  system::error_code error;
  directory_iterator_construct(entries, path(name), dir_no_follow, &params, &error);
  if (params.dir_fd >= 0) ::close(params.dir_fd);
  if (error) {
    emit_error(error, path_of(stack, name), ec, remove_all_text);
    return false;
  }
  stack.push_back(level{std::move(entries), fd, parent_fd, std::move(name)});
  return true;
}

}  // namespace

std::uintmax_t remove_all(const path& p, error_code* ec) {
  constexpr auto failure = static_cast<std::uintmax_t>(-1);
  clear_error(ec);
  std::vector<level> stack;
  const step_result top = remove_entry(stack, AT_FDCWD, p.native(), file_kind::status_failed, ec);
  if (top.failed) return failure;
  if (top.opened_fd < 0) return top.removed;

  std::uintmax_t count = 0;
  if (!push_level(stack, top.opened_fd, AT_FDCWD, p.native(), ec)) return failure;
  while (!stack.empty()) {
    level& current = stack.back();
    if (current.advance) {
      current.advance = false;
      system::error_code error;
      directory_iterator_increment(current.entries, &error);
      if (error) {
        emit_error(error, path_of(stack, std::string()), ec, remove_all_text);
        return failure;
      }
    }
    if (current.entries.at_end()) {
      // Emptied: remove the directory itself from its parent, whose descriptor is still open.
      if (::unlinkat(current.parent_fd, current.name.c_str(), AT_REMOVEDIR) != 0) {
        if (!is_not_found_error(errno)) {
          emit_error(errno, path_of(stack, std::string()), ec, remove_text);
          return failure;
        }
      } else {
        ++count;
      }
      stack.pop_back();
      continue;
    }
    current.advance = true;
    directory_entry& entry = directory_entry_access::entry(current.entries);
    std::string name = entry.path().filename().native();
    const int parent_fd = current.fd;
    const file_kind listed_kind = directory_entry_access::symlink_status(entry).kind();
    const step_result step = remove_entry(stack, parent_fd, name, listed_kind, ec);
    if (step.failed) return failure;
    count += step.removed;
    if (step.opened_fd >= 0 && !push_level(stack, step.opened_fd, parent_fd, std::move(name), ec))
      return failure;
  }
  return count;
}

}  // namespace detail
}  // namespace filesystem
}  // namespace quarn
