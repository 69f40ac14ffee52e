// remove_all: removes a tree through directory descriptors.
//
// Every entry is examined and removed relative to the descriptor of the directory that lists
// it, and directories are opened with O_NOFOLLOW; so a directory that is swapped for a symbolic
// link during the walk is seen as a link (and only the link is removed), never followed out of
// the tree. The walk keeps its own stack of open levels, so the depth of the tree is bounded by
// the descriptors available, not by the thread's stack.
#include "directory_access.hpp"
#include "error_sink.hpp"
#include "path_v4.hpp"
#include "posix_files.hpp"
#include "stat_mapping.hpp"

#include <vector>

namespace quarn {
namespace filesystem {
namespace detail {

namespace {

// The sink of remove_all(); a failure to unlink an entry is reported as remove() reports it.
using remove_all_sink = error_sink<std::uintmax_t>;
constexpr const char* remove_text = "quarn::filesystem::remove";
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

// Reports the failure of the step on name (value is taken before the path is built, which may
// change errno) and returns the failed step.
step_result failed_step(const remove_all_sink& sink, const char* operation, int value,
                        const std::vector<level>& stack, const std::string& name) {
  sink.named(operation).fail(system_code(value), path_of(stack, name));
  return step_result{0, -1, true};
}

step_result remove_entry(const std::vector<level>& stack, int parent_fd, const std::string& name,
                         file_kind listed_kind, const remove_all_sink& sink) {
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
    if (errno != EISDIR) return failed_step(sink, remove_text, errno, stack, name);
  }
  int last_error = 0;
  for (int attempt = 0; attempt < max_attempts; ++attempt) {
    struct stat st;
    if (::fstatat(parent_fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT) != 0) {
      if (is_not_found_error(errno)) return result;
      return failed_step(sink, "quarn::filesystem::remove_all", errno, stack, name);
    }
    if (!S_ISDIR(st.st_mode)) {
      if (::unlinkat(parent_fd, name.c_str(), 0) == 0) {
        result.removed = 1;
      } else if (!is_not_found_error(errno)) {
        return failed_step(sink, remove_text, errno, stack, name);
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
    if (last_error != ENOTDIR && last_error != ELOOP)
      return failed_step(sink, "quarn::filesystem::remove_all", last_error, stack, name);
  }
  return failed_step(sink, "quarn::filesystem::remove_all: path cannot be opened as a directory",
                     last_error, stack, name);
}

// Starts emptying the directory whose descriptor is fd; false after a reported failure.
bool push_level(std::vector<level>& stack, int fd, int parent_fd, std::string name,
                const remove_all_sink& sink) {
  directory_iterator_params params;
  params.dir_fd = fd;
  directory_iterator entries;
  system::error_code error;
  directory_iterator_construct(entries, path(name), dir_no_follow, &params, &error);
  if (params.dir_fd >= 0) ::close(params.dir_fd);
  if (error) {
    sink.fail(error, path_of(stack, name));
    return false;
  }
  stack.push_back(level{std::move(entries), fd, parent_fd, std::move(name)});
  return true;
}

}  // namespace

std::uintmax_t remove_all(const path& p, error_code* ec) {
  const remove_all_sink sink("quarn::filesystem::remove_all", p, ec);
  constexpr auto failure = static_cast<std::uintmax_t>(-1);
  std::vector<level> stack;
  const step_result top = remove_entry(stack, AT_FDCWD, p.native(), file_kind::status_failed, sink);
  if (top.failed) return failure;
  if (top.opened_fd < 0) return top.removed;

  std::uintmax_t count = 0;
  if (!push_level(stack, top.opened_fd, AT_FDCWD, p.native(), sink)) return failure;
  while (!stack.empty()) {
    level& current = stack.back();
    if (current.advance) {
      current.advance = false;
      system::error_code error;
      directory_iterator_increment(current.entries, &error);
      if (error) return sink.fail(error, path_of(stack, std::string()));
    }
    if (current.entries.at_end()) {
      // Emptied: remove the directory itself from its parent, whose descriptor is still open.
      if (::unlinkat(current.parent_fd, current.name.c_str(), AT_REMOVEDIR) != 0) {
        const int error = errno;
        if (!is_not_found_error(error))
          return sink.named(remove_text).fail(system_code(error), path_of(stack, std::string()));
      } else {
        ++count;
      }
      stack.pop_back();
      continue;
    }
    current.advance = true;
    directory_entry& entry = directory_entry_access::entry(current.entries);
    std::string name = filename_v4(entry.path()).native();
    const int parent_fd = current.fd;
    const file_kind listed_kind = directory_entry_access::symlink_status(entry).kind();
    const step_result step = remove_entry(stack, parent_fd, name, listed_kind, sink);
    if (step.failed) return failure;
    count += step.removed;
    if (step.opened_fd >= 0 && !push_level(stack, step.opened_fd, parent_fd, std::move(name), sink))
      return failure;
  }
  return count;
}

}  // namespace detail
}  // namespace filesystem
}  // namespace quarn
