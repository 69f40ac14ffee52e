// Reading one directory: the shared iterator state, construction and increment, and the entry
// refresh.
#include "directory_access.hpp"
#include "error_sink.hpp"
#include "path_access.hpp"
#include "posix_files.hpp"

#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

namespace quarn {
namespace filesystem {
namespace detail {

namespace {

// Filled by read_next. With error at 0, a non-empty name means that an entry was read, while an
// empty name goes with a handle that read_next has just cleared.
struct read_result {
  int error = 0;        // errno of a failed read or close
  std::string name;     // empty at the end of the directory
  file_state status;
  file_state symlink_status;
};

// The kinds that the entry's type byte tells without a stat call.
void kinds_from_type(unsigned char type, file_state& status, file_state& symlink_status) {
  file_kind kind;
  switch (type) {
    case DT_FIFO: kind = file_kind::fifo; break;
    case DT_CHR: kind = file_kind::character_device; break;
    case DT_DIR: kind = file_kind::directory; break;
    case DT_BLK: kind = file_kind::block_device; break;
    case DT_REG: kind = file_kind::regular; break;
    case DT_SOCK: kind = file_kind::socket; break;
    // The type byte describes the link itself and says nothing about its target, so only
    // symlink_status is known here and status stays default.
    case DT_LNK:
      status = file_state();
      symlink_status = file_state(file_kind::symlink);
      return;
    // DT_UNKNOWN also lands here: some file systems do not report a type, and both states are then
    // left undetermined.
    default:
      status = symlink_status = file_state();
      return;
  }
  status = symlink_status = file_state(kind);
}

// Reads the next entry other than "." and "..". At the end the stream is closed and the
// handle cleared before the close is attempted.
void read_next(dir_itr_imp& imp, read_result& result) {
  for (;;) {
    // readdir returns null both at the end and on failure, and leaves errno alone at the end. Only
    // a value cleared beforehand tells the two apart.
    errno = 0;
    const dirent* entry = ::readdir(static_cast<DIR*>(imp.handle));
    if (entry != nullptr) {
      if (is_dot_or_dot_dot(entry->d_name)) continue;
      result.name = entry->d_name;
      kinds_from_type(entry->d_type, result.status, result.symlink_status);
      return;
    }
    if (errno == EINTR) continue;
    // The handle stays set on a read error, so the stream is closed later by the destructor of the
    // state.
    if (errno != 0) {
      result.error = errno;
      return;
    }
    // Clearing the handle first keeps ~dir_itr_imp from closing the same stream again, even when
    // closedir reports an error. The null handle is also how callers recognise the end.
    DIR* stream = static_cast<DIR*>(std::exchange(imp.handle, nullptr));
    if (::closedir(stream) != 0) result.error = errno;
    return;
  }
}

// Takes the state's reference over into it, releasing what it held.
void adopt(directory_iterator& it, dir_itr_imp* imp) noexcept {
  // The slot is a reference into the iterator. No reference is added for imp, so the caller must
  // give up its own, as directory_iterator_construct does with std::exchange.
  dir_itr_imp*& slot = directory_entry_access::imp(it);
  if (slot) release(slot);
  slot = imp;
}

// Releases a state that no iterator has adopted yet, on an error return as well as on an
// exception.
struct imp_holder {
  dir_itr_imp* imp;
  ~imp_holder() {
    if (imp) release(imp);
  }
};

// Opens the directory and reads its first entry; returns 0 or the error.
system::error_code open_and_read_first(dir_itr_imp& imp, const path& p, unsigned opts,
                                       directory_iterator_params* params) {
  int fd = -1;
  if (params && params->dir_fd >= 0) {
    // Ownership of the caller's descriptor moves here. Setting dir_fd to -1 shows the caller that
    // it must not close it, even if a later step fails.
    fd = std::exchange(params->dir_fd, -1);
  } else {
    // O_DIRECTORY makes the open fail for anything but a directory, and O_NOFOLLOW makes it fail
    // when the last element is a symlink.
    const int flags = O_RDONLY | O_NONBLOCK | O_DIRECTORY | ((opts & dir_no_follow) ? O_NOFOLLOW : 0);
    fd = open_at(AT_FDCWD, p.c_str(), flags);
    if (fd < 0) return system_code(errno);
  }
  DIR* stream;
  do {
    stream = ::fdopendir(fd);
  } while (stream == nullptr && errno == EINTR);
  if (stream == nullptr) {
    // close may overwrite errno, so the reason for the fdopendir failure is saved first.
    const int error = errno;
    ::close(fd);
    return system_code(error);
  }
  // From here the stream owns fd and the state owns the stream, so the error returns below need no
  // cleanup of their own.
  imp.handle = stream;
  read_result first;
  read_next(imp, first);
  if (first.error) return system_code(first.error);
  // A directory with no entries besides the dot names is a success; the caller sees the null
  // handle and makes the end iterator.
  if (imp.handle == nullptr) return {};
  // The first entry gets a full path here; later increments only swap its last element.
  path entry_path = p;
  path_algorithms::append_v4(entry_path, first.name.data(), first.name.data() + first.name.size());
  imp.dir_entry.assign(entry_path, first.status, first.symlink_status);
  return {};
}

}  // namespace

dir_itr_imp::~dir_itr_imp() noexcept {
  if (handle) ::closedir(static_cast<DIR*>(handle));
}

// Allocates the object plus extra bytes that start at the next multiple of 16. For example, size
// 100 and extra 10 give 112 + 10 = 122 bytes. Being noexcept, a null result makes the new
// expression yield null without running the constructor.
void* dir_itr_imp::operator new(std::size_t size, std::size_t extra) noexcept {
  std::size_t total = size;
  if (extra != 0) {
    constexpr std::size_t alignment = 16;
    const std::size_t limit = std::numeric_limits<std::size_t>::max();
    // Refuse sizes that would wrap around into a short allocation.
    if (size > limit - (alignment - 1)) return nullptr;
    const std::size_t rounded = (size + alignment - 1) & ~(alignment - 1);
    if (extra > limit - rounded) return nullptr;
    total = rounded + extra;
  }
  void* p = std::malloc(total);
  if (p) std::memset(p, 0, total);
  return p;
}

void dir_itr_imp::operator delete(void* p) noexcept { std::free(p); }
void dir_itr_imp::operator delete(void* p, std::size_t) noexcept { std::free(p); }

void directory_iterator_construct(directory_iterator& it, const path& p, unsigned opts,
                                  directory_iterator_params* params, system::error_code* ec) {
  const error_sink<void> sink("quarn::filesystem::directory_iterator::construct", p, ec);
  if (p.empty()) return sink.fail(ENOENT);
  system::error_code error;
  try {
    imp_holder holder{new (0) dir_itr_imp()};
    if (holder.imp == nullptr) {
      error = generic_code(ENOMEM);
    } else {
      error = open_and_read_first(*holder.imp, p, opts, params);
      if (!error) {
        if (holder.imp->handle == nullptr)
          make_end(it);
        else
          adopt(it, std::exchange(holder.imp, nullptr));
        return;
      }
    }
  } catch (const std::bad_alloc&) {
    // Without a caller's code the bad_alloc itself propagates, not a filesystem_error.
    if (!ec) throw;
    make_end(it);
    return sink.fail(generic_code(ENOMEM));
  }
  // The comparison with a generic condition also matches EACCES carried in the system category,
  // which is how system_code reports it.
  if ((opts & dir_skip_denied) &&
      error == system::error_condition(EACCES, system::generic_category())) {
    make_end(it);
    return;
  }
  sink.fail(error);
}

// The iterator must not be the end iterator, since its state is dereferenced at once.
void directory_iterator_increment(directory_iterator& it, system::error_code* ec) {
  const error_sink<void> sink("quarn::filesystem::directory_iterator::operator++", ec);
  dir_itr_imp& imp = *directory_entry_access::imp(it);
  try {
    read_result next;
    read_next(imp, next);
    if (next.error) {
      // The directory path is copied out before make_end, which may destroy the state that holds
      // the entry.
      const path directory = imp.dir_entry.path().parent_path();
      make_end(it);
      return sink.fail(system_code(next.error), directory);
    }
    if (imp.handle == nullptr) {
      make_end(it);
      return;
    }
    imp.dir_entry.replace_filename(next.name, next.status, next.symlink_status);
  } catch (const std::bad_alloc&) {
    if (!ec) throw;
    make_end(it);
    sink.fail(generic_code(ENOMEM));
  }
}

}  // namespace detail

void directory_entry::refresh_impl(system::error_code* ec) const {
  // Both states are reset first, so if a query throws, no stale kind remains. The second query,
  // which follows the link, is made only for symlinks; for anything else the two states are equal.
  status_ = symlink_status_ = file_state();
  symlink_status_ = detail::symlink_status(path_, ec);
  status_ = filesystem::is_symlink(symlink_status_) ? detail::status(path_, ec) : symlink_status_;
}

}  // namespace filesystem
}  // namespace quarn
