// copy: a file, a link, or a directory with its entries (one level, or the whole tree with
// copy_recursive). The walk keeps its own stack of open directories, so deep trees do not
// need a deep thread stack.
#include "directory_access.hpp"
#include "error_sink.hpp"
#include "path_v4.hpp"

#include <sys/stat.h>
#include <vector>

namespace quarn {
namespace filesystem {
namespace detail {

namespace {

// The sink of copy(): its helpers report as copy() does, naming the entry they work on.
using copy_sink = error_sink<void>;

file_state target_state(const path& to, unsigned options, error_code* ec) {
  return (options & copy_skip_symlinks) ? symlink_status(to, ec) : status(to, ec);
}

// A symbolic link at `to` that reaches `from` by a path relative to the link's directory.
void create_relative_symlink(const path& from, const path& to, const copy_sink& sink) {
  const path cwd = current_path(sink.code());
  if (sink.failed()) return;
  const path from_dir = absolute_v4(from.parent_path(), cwd, sink.code());
  if (sink.failed()) return;
  const path to_dir = absolute_v4(to.parent_path(), cwd, sink.code());
  if (sink.failed()) return;
  path target = relative(from_dir, to_dir, sink.code());
  if (sink.failed()) return;
  if (target.native() == ".")
    target = filename_v4(from);
  else
    target = joined_v4(target, filename_v4(from));
  create_symlink(target, to, sink.code());
}

// Whether a directory above `to` is `from` itself, so that copying would walk into its own
// output. The target is resolved first, so links and ".." elements cannot hide the source.
// When the question cannot be answered, the copy goes on and its own steps report.
bool target_inside_source(const path& from, const path& to) {
  struct stat source;
  if (::stat(from.c_str(), &source) != 0) return false;
  error_code ignored;
  const path cwd = current_path(&ignored);
  if (ignored) return false;
  const path resolved = weakly_canonical_v4(to, cwd, &ignored);
  if (ignored) return false;
  for (path dir = resolved.parent_path(); !dir.empty(); dir = dir.parent_path()) {
    struct stat st;
    if (::stat(dir.c_str(), &st) == 0 && st.st_dev == source.st_dev && st.st_ino == source.st_ino)
      return true;
  }
  return false;
}

// Copies one entry; a directory is only created. Returns whether the directory's entries are
// to be copied too.
bool copy_entry(const path& from, const path& to, unsigned options, const copy_sink& sink) {
  error_code* const ec = sink.code();
  const bool link_options =
      (options & (copy_symlinks_as_links | copy_skip_symlinks | copy_as_symlinks)) != 0;
  error_code local;
  const file_state from_state = link_options ? symlink_status(from, &local) : status(from, &local);
  if (from_state.kind() == file_kind::status_failed) {
    sink.fail(local, from, to);
    return false;
  }
  if (from_state.kind() == file_kind::not_found) {
    sink.fail(system_code(ENOENT), from, to);
    return false;
  }

  switch (from_state.kind()) {
    case file_kind::regular: {
      if (options & copy_directories_only) return false;
      if (options & copy_as_symlinks) {
        if (from.has_root_directory())
          create_symlink(from, to, ec);
        else
          create_relative_symlink(from, to, sink);
        return false;
      }
      if (options & copy_as_hard_links) {
        create_hard_link(from, to, ec);
        return false;
      }
      const file_state to_state = target_state(to, options, &local);
      if (to_state.kind() == file_kind::status_failed) {
        sink.fail(local, from, to);
        return false;
      }
      copy_file(from, is_directory(to_state) ? joined_v4(to, filename_v4(from)) : to, options, ec);
      return false;
    }
    case file_kind::directory: {
      if (options & copy_as_symlinks) {
        sink.fail(generic_code(EISDIR), from, to);
        return false;
      }
      const bool copy_entries = options == copy_none || (options & copy_recursive);
      if (copy_entries && !(options & copy_in_recursion) && target_inside_source(from, to)) {
        sink.fail(generic_code(EINVAL), from, to);
        return false;
      }
      const file_state to_state = target_state(to, options, &local);
      if (to_state.kind() == file_kind::not_found) {
        create_directory(to, &from, ec);
        if (sink.failed()) return false;
      } else if (to_state.kind() == file_kind::status_failed) {
        sink.fail(local, from, to);
        return false;
      }
      return copy_entries;
    }
    case file_kind::symlink:
      if (options & copy_skip_symlinks) return false;
      if (options & copy_symlinks_as_links) {
        copy_symlink(from, to, ec);
        return false;
      }
      sink.fail(system_code(ENOSYS), from, to);
      return false;
    default:
      sink.fail(system_code(ENOSYS), from, to);
      return false;
  }
}

// A directory whose entries are being copied.
struct level {
  directory_iterator entries;
  path to;
};

// Opens from for copying into to; false after a reported failure.
bool push_level(std::vector<level>& stack, const path& from, const path& to,
                const copy_sink& sink) {
  system::error_code error;
  directory_iterator entries(from, error);
  if (error) {
    sink.fail(error, from, to);
    return false;
  }
  if (!entries.at_end()) stack.push_back(level{std::move(entries), to});
  return true;
}

}  // namespace

void copy(const path& from, const path& to, unsigned options, error_code* ec) {
  const copy_sink sink("quarn::filesystem::copy", from, to, ec);
  if (!copy_entry(from, to, options, sink) || sink.failed()) return;
  std::vector<level> stack;
  if (!push_level(stack, from, to, sink)) return;
  const unsigned entry_options = options | copy_in_recursion;
  while (!stack.empty()) {
    level& current = stack.back();
    if (current.entries.at_end()) {
      stack.pop_back();
      continue;
    }
    const path entry = current.entries->path();
    const path target = joined_v4(current.to, filename_v4(entry));
    system::error_code error;
    current.entries.increment(error);
    if (error) return sink.fail(error, entry.parent_path(), current.to);
    const bool descend = copy_entry(entry, target, entry_options, sink);
    if (sink.failed()) return;
    if (descend && !push_level(stack, entry, target, sink)) return;
  }
}

}  // namespace detail
}  // namespace filesystem
}  // namespace quarn
