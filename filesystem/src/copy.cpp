// copy: a file, a link, or a directory with its entries (one level, or the whole tree with
// copy_recursive). The walk keeps its own stack of open directories, so deep trees do not
// need a deep thread stack.
#include "directory_access.hpp"
#include "error_handling.hpp"

#include <vector>

namespace quarn {
namespace filesystem {
namespace detail {

namespace {

constexpr const char* copy_text = "quarn::filesystem::copy";


file_state target_state(const path& to, unsigned options, error_code* ec) {
  return (options & copy_skip_symlinks) ? symlink_status(to, ec) : status(to, ec);
}

// A symbolic link at `to` that reaches `from` by a path relative to the link's directory.
void create_relative_symlink(const path& from, const path& to, error_code* ec) {
  const path cwd = current_path(ec);
  if (failed(ec)) return;
  const path from_dir = absolute_v4(from.parent_path(), cwd, ec);
  if (failed(ec)) return;
  const path to_dir = absolute_v4(to.parent_path(), cwd, ec);
  if (failed(ec)) return;
  path target = relative(from_dir, to_dir, ec);
  if (failed(ec)) return;
  if (target.native() == ".")
    target = from.filename();
  else
    target /= from.filename();
  create_symlink(target, to, ec);
}

// Copies one entry; a directory is only created. Returns whether the directory's entries are
// to be copied too.
bool copy_entry(const path& from, const path& to, unsigned options, error_code* ec) {
  const bool link_options =
      (options & (copy_symlinks_as_links | copy_skip_symlinks | copy_as_symlinks)) != 0;
  error_code local;
  const file_state from_state = link_options ? symlink_status(from, &local) : status(from, &local);
  if (from_state.kind() == file_kind::status_failed) {
    emit_error(local, from, to, ec, copy_text);
    return false;
  }
  if (from_state.kind() == file_kind::not_found) {
    emit_error(ENOENT, from, to, ec, copy_text);
    return false;
  }

  switch (from_state.kind()) {
    case file_kind::regular: {
      if (options & copy_directories_only) return false;
      if (options & copy_as_symlinks) {
        if (from.has_root_directory())
          create_symlink(from, to, ec);
        else
          create_relative_symlink(from, to, ec);
        return false;
      }
      if (options & copy_as_hard_links) {
        create_hard_link(from, to, ec);
        return false;
      }
      const file_state to_state = target_state(to, options, &local);
      if (to_state.kind() == file_kind::status_failed) {
        emit_error(local, from, to, ec, copy_text);
        return false;
      }
      copy_file(from, is_directory(to_state) ? to / from.filename() : to, options, ec);
      return false;
    }
    case file_kind::directory: {
      if (options & copy_as_symlinks) {
        emit_error(generic_code(EISDIR), from, to, ec, copy_text);
        return false;
      }
      const file_state to_state = target_state(to, options, &local);
      if (to_state.kind() == file_kind::not_found) {
        create_directory(to, &from, ec);
        if (failed(ec)) return false;
      } else if (to_state.kind() == file_kind::status_failed) {
        emit_error(local, from, to, ec, copy_text);
        return false;
      }
      return options == copy_none || (options & copy_recursive);
    }
    case file_kind::symlink:
      if (options & copy_skip_symlinks) return false;
      if (options & copy_symlinks_as_links) {
        copy_symlink(from, to, ec);
        return false;
      }
      emit_error(ENOSYS, from, to, ec, copy_text);
      return false;
    default:
      emit_error(ENOSYS, from, to, ec, copy_text);
      return false;
  }
}

// A directory whose entries are being copied.
struct level {
  directory_iterator entries;
  path to;
};

// Opens from for copying into to; false after a reported failure.
bool push_level(std::vector<level>& stack, const path& from, const path& to, error_code* ec) {
  system::error_code error;
  directory_iterator entries(from, error);
  if (error) {
    emit_error(error, from, to, ec, copy_text);
    return false;
  }
  if (!entries.at_end()) stack.push_back(level{std::move(entries), to});
  return true;
}

}  // namespace

void copy(const path& from, const path& to, unsigned options, error_code* ec) {
  clear_error(ec);
  if (!copy_entry(from, to, options, ec) || failed(ec)) return;
  std::vector<level> stack;
  if (!push_level(stack, from, to, ec)) return;
  const unsigned entry_options = options | copy_in_recursion;
  while (!stack.empty()) {
    level& current = stack.back();
    if (current.entries.at_end()) {
      stack.pop_back();
      continue;
    }
    const path entry = current.entries->path();
    const path target = current.to / entry.filename();
    system::error_code error;
    current.entries.increment(error);
    if (error) {
      emit_error(error, entry.parent_path(), current.to, ec, copy_text);
      return;
    }
    const bool descend = copy_entry(entry, target, entry_options, ec);
    if (failed(ec)) return;
    if (descend && !push_level(stack, entry, target, ec)) return;
  }
}

}  // namespace detail
}  // namespace filesystem
}  // namespace quarn
