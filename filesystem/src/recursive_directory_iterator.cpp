// The recursive walk: a stack of directory iterators, one per open level.
//
// Subdirectories are opened relative to their parent's descriptor, so a level costs one
// openat and no path resolution from the root. Unless links are to be followed, they are
// opened with O_NOFOLLOW: a directory that was swapped for a symbolic link after it was listed
// then fails to open (ELOOP) and is passed over instead of walked. An entry that disappears
// between listing and inspection is passed over too; it does not end the walk.
#include "directory_access.hpp"
#include "error_sink.hpp"
#include "path_v4.hpp"
#include "posix_files.hpp"
#include "stat_mapping.hpp"

#include <limits>
#include <new>

namespace quarn {
namespace filesystem {
namespace detail {

namespace {

// The deepest level the stack may hold: levels are counted in a 32-bit signed integer.
constexpr std::size_t max_depth = static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max());

using access = directory_entry_access;

bool at_end(const directory_iterator& it) { return it.at_end(); }

// The symbolic-link status of name inside the directory dir_fd, or the errno of the lookup.
int lookup_symlink_status(int dir_fd, const char* name, file_state& state) {
  struct stat st;
  if (::fstatat(dir_fd, name, &st, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT) != 0) return errno;
  state = state_from_mode(st.st_mode);
  return 0;
}

// Tries to push the current entry's directory onto the stack. Returns true when it did;
// otherwise `error` says whether not descending is a failure.
bool descend(recursive_state& state, system::error_code& error) {
  directory_iterator& top = state.stack.back();
  directory_entry& entry = access::entry(top);
  const unsigned opts = state.options;
  const bool follow = (opts & dir_follow_links) != 0;
  const bool skip_dangling = (opts & dir_skip_dangling) != 0;

  const int dir_fd = ::dirfd(access::stream(top));
  if (dir_fd < 0) {
    error = system_code(errno);
    return false;
  }
  const std::string name = filename_v4(entry.path()).native();
  file_state& link_state = access::symlink_status(entry);
  file_state& target_state = access::status(entry);

  if (!follow || skip_dangling) {
    if (!status_known(link_state)) {
      const int lookup = lookup_symlink_status(dir_fd, name.c_str(), link_state);
      if (is_not_found_error(lookup)) return false;  // gone since it was listed
      if (lookup != 0) {
        error = system_code(lookup);
        return false;
      }
      if (!is_symlink(link_state)) target_state = link_state;
    }
    if (is_symlink(link_state) && !follow) return false;
  }
  if (status_known(target_state) && !is_directory(target_state)) return false;

  int flags = O_RDONLY | O_NONBLOCK | O_DIRECTORY;
  if ((opts & dir_no_follow) || !follow) flags |= O_NOFOLLOW;
  unique_fd fd(open_at(dir_fd, name.c_str(), flags));
  if (!fd.valid()) {
    const int value = errno;
    if (value == ENOTDIR) return false;
    if (value == ELOOP && (flags & O_NOFOLLOW)) return false;  // now a link: not entered
    if (value == ENOENT) {
      // A dangling link is an error only when links are followed and dangling ones are not
      // to be skipped; anything else that vanished is simply gone.
      if (!status_known(link_state) && follow && !skip_dangling &&
          lookup_symlink_status(dir_fd, name.c_str(), link_state) != 0)
        return false;
      if (!(follow && !skip_dangling && is_symlink(link_state))) return false;
    }
    error = system_code(value);
    return false;
  }

  if (state.stack.size() > max_depth) {
    error = generic_code(EOVERFLOW);
    return false;
  }

  directory_iterator_params params;
  params.dir_fd = fd.release();
  directory_iterator child;
  directory_iterator_construct(child, entry.path(), opts, &params, &error);
  if (params.dir_fd >= 0) ::close(params.dir_fd);
  if (error || at_end(child)) return false;
  state.stack.push_back(std::move(child));
  return true;
}

// Moves to the next entry, leaving exhausted levels. Stops on an error.
void advance(recursive_state& state, system::error_code& error) {
  while (!state.stack.empty()) {
    directory_iterator_increment(state.stack.back(), &error);
    if (error) return;
    if (!at_end(state.stack.back())) return;
    state.stack.pop_back();
  }
}

// Leaves the innermost level after an error and moves its parents on, dropping their own
// failures, until some level stands on an entry.
void unwind(recursive_state& state) {
  state.stack.pop_back();
  while (!state.stack.empty()) {
    system::error_code scratch;
    directory_iterator_increment(state.stack.back(), &scratch);
    if (!scratch && !at_end(state.stack.back())) return;
    state.stack.pop_back();
  }
}

void end_if_exhausted(recursive_directory_iterator& it) {
  if (access::imp(it)->stack.empty()) make_end(it);
}

}  // namespace

void recursive_directory_iterator_construct(recursive_directory_iterator& it, const path& p,
                                            unsigned opts, system::error_code* ec) {
  const error_sink<void> sink("quarn::filesystem::recursive_directory_iterator::construct", p, ec);
  directory_iterator first;
  directory_iterator_construct(first, p, opts, nullptr, ec);
  if (sink.failed() || at_end(first)) return;
  // Without a code to report it in, running out of memory throws bad_alloc itself.
  recursive_state* state = ec ? new (std::nothrow) recursive_state : new recursive_state;
  if (state == nullptr) return sink.fail(generic_code(ENOMEM));
  state->options = opts;
  try {
    state->stack.push_back(std::move(first));
  } catch (const std::bad_alloc&) {
    release(state);
    if (!ec) throw;
    return sink.fail(generic_code(ENOMEM));
  }
  recursive_directory_iterator fresh;
  access::imp(fresh) = state;
  it = std::move(fresh);
}

void recursive_directory_iterator_increment(recursive_directory_iterator& it, system::error_code* ec) {
  const error_sink<void> sink("filesystem::recursive_directory_iterator increment error", ec);
  recursive_state& state = *access::imp(it);
  system::error_code error;
  try {
    bool descended = false;
    if (state.options & dir_no_descend)
      state.options &= ~dir_no_descend;
    else
      descended = descend(state, error);
    if (descended) return;
    if (!error) {
      advance(state, error);
      if (!error) {
        end_if_exhausted(it);
        return;
      }
    }
  } catch (const std::bad_alloc&) {
    error = generic_code(ENOMEM);
  }

  if (!(state.options & dir_pop_on_failure)) {
    make_end(it);
  } else {
    bool stays = false;
    if (error == generic_code(EOVERFLOW)) {
      // Too deep: pass over that one directory and stay at this level.
      system::error_code scratch;
      directory_iterator_increment(state.stack.back(), &scratch);
      stays = !scratch && !at_end(state.stack.back());
    }
    if (!stays) {
      unwind(state);
      end_if_exhausted(it);
    }
  }
  sink.fail(error);
}

void recursive_directory_iterator_pop(recursive_directory_iterator& it, system::error_code* ec) {
  const error_sink<void> sink("quarn::filesystem::recursive_directory_iterator::pop", ec);
  recursive_state& state = *access::imp(it);
  state.stack.pop_back();
  while (!state.stack.empty()) {
    system::error_code error;
    directory_iterator_increment(state.stack.back(), &error);
    if (error) {
      if (state.options & dir_pop_on_failure) {
        unwind(state);
        end_if_exhausted(it);
      } else {
        make_end(it);
      }
      return sink.fail(error);
    }
    if (!at_end(state.stack.back())) return;
    state.stack.pop_back();
  }
  make_end(it);
}

}  // namespace detail
}  // namespace filesystem
}  // namespace quarn
