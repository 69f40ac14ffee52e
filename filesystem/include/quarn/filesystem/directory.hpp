// Reading directories.
//
//   for (const quarn::filesystem::directory_entry& e : quarn::filesystem::directory_iterator(dir))
//     use(e.path());
//   for (const auto& e : quarn::filesystem::recursive_directory_iterator(dir))
//     use(e.path(), e.is_directory());
//
// Both iterators are single-pass: copies share one position. "." and ".." are never yielded.
// An entry's kind comes from the directory listing itself, so iterating costs no stat call per
// entry; permissions stay perms_unknown until refresh(). The recursive iterator descends through
// descriptors of the directories it has open and, unless dir_follow_links is given, never into
// a symbolic link, even one swapped in for a directory while the walk is under way.
#ifndef QUARN_FILESYSTEM_DIRECTORY_HPP
#define QUARN_FILESYSTEM_DIRECTORY_HPP

#include <quarn/detail/bitmask.hpp>
#include <quarn/filesystem/operations.hpp>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <vector>

namespace quarn {
namespace filesystem {

enum directory_options : unsigned {
  dir_none = 0,
  // A permission failure when opening the directory yields the end iterator instead.
  dir_skip_denied = 0x1,
  // The recursive iterator descends into symbolic links to directories.
  dir_follow_links = 0x2,
  // With dir_follow_links: a link whose target is missing is passed over silently.
  dir_skip_dangling = 0x4,
  // After an error the recursive iterator leaves the failing directory and stays usable.
  dir_pop_on_failure = 0x8,
  // Directories are opened without following a final symbolic link.
  dir_no_follow = 0x10,
  // One-shot: the next increment does not descend into the current entry.
  dir_no_descend = 0x20,
};

QUARN_BITMASK(directory_options)

class directory_iterator;
class recursive_directory_iterator;

namespace detail {
struct directory_entry_access;
struct dir_itr_imp;
struct recursive_state;

// Hands an open directory descriptor to directory_iterator_construct, which takes it over.
struct directory_iterator_params {
  int dir_fd = -1;
};

QUARN_FILESYSTEM_DECL void directory_iterator_construct(directory_iterator& it, const path& p,
                                                        unsigned opts,
                                                        directory_iterator_params* params,
                                                        system::error_code* ec);
QUARN_FILESYSTEM_DECL void directory_iterator_increment(directory_iterator& it,
                                                        system::error_code* ec);
QUARN_FILESYSTEM_DECL void recursive_directory_iterator_construct(
    recursive_directory_iterator& it, const path& p, unsigned opts, system::error_code* ec);
QUARN_FILESYSTEM_DECL void recursive_directory_iterator_increment(
    recursive_directory_iterator& it, system::error_code* ec);
QUARN_FILESYSTEM_DECL void recursive_directory_iterator_pop(recursive_directory_iterator& it,
                                                            system::error_code* ec);
}  // namespace detail

// A directory's entry: its path and what is known of its status.
class QUARN_FILESYSTEM_DECL directory_entry {
 public:
  directory_entry() = default;
  explicit directory_entry(const filesystem::path& p) : path_(p) {}
  directory_entry(const filesystem::path& p, file_state st, file_state symlink_st)
      : path_(p), status_(st), symlink_status_(symlink_st) {}

  void assign(const filesystem::path& p, file_state st = file_state(),
              file_state symlink_st = file_state()) {
    path_ = p;
    status_ = st;
    symlink_status_ = symlink_st;
  }
  void replace_filename(const filesystem::path& name, file_state st = file_state(),
                        file_state symlink_st = file_state()) {
    path_.replace_filename(name);
    status_ = st;
    symlink_status_ = symlink_st;
  }

  const filesystem::path& path() const noexcept { return path_; }
  operator const filesystem::path&() const noexcept { return path_; }

  // The status with links followed, and of the entry itself. A status not known yet is
  // looked up (and kept) on first use.
  file_state status() const {
    if (!status_known(status_)) fill_status(nullptr);
    return status_;
  }
  file_state status(system::error_code& ec) const {
    ec.clear();
    if (!status_known(status_)) fill_status(&ec);
    return status_;
  }
  file_state symlink_status() const {
    if (!status_known(symlink_status_)) symlink_status_ = detail::symlink_status(path_);
    return symlink_status_;
  }
  file_state symlink_status(system::error_code& ec) const {
    ec.clear();
    if (!status_known(symlink_status_)) symlink_status_ = detail::symlink_status(path_, &ec);
    return symlink_status_;
  }
  // Reads both states again, with permissions.
  void refresh() { refresh_impl(nullptr); }
  void refresh(system::error_code& ec) { refresh_impl(&ec); }

  bool exists() const { return filesystem::exists(status()); }
  bool is_directory() const { return filesystem::is_directory(status()); }
  bool is_regular_file() const { return filesystem::is_regular_file(status()); }
  bool is_symlink() const { return filesystem::is_symlink(symlink_status()); }
  bool is_other() const { return filesystem::is_other(status()); }

  QUARN_FILESYSTEM_GENERATION_DEPENDENT
  friend bool operator==(const directory_entry& a, const directory_entry& b) { return a.path_ == b.path_; }
  QUARN_FILESYSTEM_GENERATION_DEPENDENT
  friend bool operator!=(const directory_entry& a, const directory_entry& b) { return a.path_ != b.path_; }
  QUARN_FILESYSTEM_GENERATION_DEPENDENT
  friend bool operator<(const directory_entry& a, const directory_entry& b) { return a.path_ < b.path_; }

 private:
  friend struct detail::directory_entry_access;

  void fill_status(system::error_code* ec) const {
    if (status_known(symlink_status_) && !filesystem::is_symlink(symlink_status_))
      status_ = symlink_status_;
    else
      status_ = detail::status(path_, ec);
  }
  void refresh_impl(system::error_code* ec) const;

  filesystem::path path_;
  mutable file_state status_;
  mutable file_state symlink_status_;
};

namespace detail {

// The shared state of a directory iterator: a reference count, the current entry and the open
// directory stream (null once the end has been read).
struct QUARN_FILESYSTEM_DECL dir_itr_imp {
  std::atomic<std::uint32_t> ref_count{1};
  directory_entry dir_entry;
  void* handle = nullptr;

  dir_itr_imp() noexcept = default;
  dir_itr_imp(const dir_itr_imp&) = delete;
  dir_itr_imp& operator=(const dir_itr_imp&) = delete;
  ~dir_itr_imp() noexcept;

  // Zero-filled storage for the state plus `extra` bytes after it (at a 16-byte boundary);
  // null when the memory is not available or the size is not representable.
  static void* operator new(std::size_t size, std::size_t extra) noexcept;
  static void operator delete(void* p) noexcept;
  static void operator delete(void* p, std::size_t extra) noexcept;
};

// Iterators share their state; the last copy to go deletes it.
template <class State>
void add_ref(State* state) noexcept {
  state->ref_count.fetch_add(1, std::memory_order_relaxed);
}
template <class State>
void release(State* state) noexcept {
  if (state->ref_count.fetch_sub(1, std::memory_order_acq_rel) == 1) delete state;
}

}  // namespace detail

class directory_iterator {
 public:
  using iterator_category = std::input_iterator_tag;
  using value_type = directory_entry;
  using difference_type = std::ptrdiff_t;
  using pointer = const directory_entry*;
  using reference = const directory_entry&;

  // The end iterator.
  directory_iterator() noexcept = default;
  explicit directory_iterator(const path& p, directory_options opts = dir_none) {
    detail::directory_iterator_construct(*this, p, opts, nullptr, nullptr);
  }
  directory_iterator(const path& p, system::error_code& ec) {
    detail::directory_iterator_construct(*this, p, dir_none, nullptr, &ec);
  }
  directory_iterator(const path& p, directory_options opts, system::error_code& ec) {
    detail::directory_iterator_construct(*this, p, opts, nullptr, &ec);
  }

  directory_iterator(const directory_iterator& other) noexcept : imp_(other.imp_) {
    if (imp_) detail::add_ref(imp_);
  }
  directory_iterator(directory_iterator&& other) noexcept : imp_(other.imp_) { other.imp_ = nullptr; }
  directory_iterator& operator=(const directory_iterator& other) noexcept {
    directory_iterator(other).swap(*this);
    return *this;
  }
  directory_iterator& operator=(directory_iterator&& other) noexcept {
    directory_iterator(std::move(other)).swap(*this);
    return *this;
  }
  ~directory_iterator() {
    if (imp_) detail::release(imp_);
  }
  void swap(directory_iterator& other) noexcept { std::swap(imp_, other.imp_); }

  reference operator*() const noexcept { return imp_->dir_entry; }
  pointer operator->() const noexcept { return &imp_->dir_entry; }
  directory_iterator& operator++() {
    detail::directory_iterator_increment(*this, nullptr);
    return *this;
  }
  directory_iterator& increment(system::error_code& ec) {
    detail::directory_iterator_increment(*this, &ec);
    return *this;
  }

  bool at_end() const noexcept { return imp_ == nullptr || imp_->handle == nullptr; }
  friend bool operator==(const directory_iterator& a, const directory_iterator& b) noexcept {
    return a.imp_ == b.imp_ || (a.at_end() && b.at_end());
  }
  friend bool operator!=(const directory_iterator& a, const directory_iterator& b) noexcept {
    return !(a == b);
  }

 private:
  friend struct detail::directory_entry_access;

  detail::dir_itr_imp* imp_ = nullptr;
};

// For range-for.
inline directory_iterator begin(directory_iterator it) noexcept { return it; }
inline directory_iterator end(const directory_iterator&) noexcept { return directory_iterator(); }

namespace detail {

// The shared state of a recursive iterator: one directory iterator per open level, the
// innermost last, and the option word.
struct recursive_state {
  std::atomic<std::uint32_t> ref_count{1};
  std::vector<directory_iterator> stack;
  unsigned options = dir_none;
};

}  // namespace detail

class recursive_directory_iterator {
 public:
  using iterator_category = std::input_iterator_tag;
  using value_type = directory_entry;
  using difference_type = std::ptrdiff_t;
  using pointer = const directory_entry*;
  using reference = const directory_entry&;

  recursive_directory_iterator() noexcept = default;
  explicit recursive_directory_iterator(const path& p, directory_options opts = dir_none) {
    detail::recursive_directory_iterator_construct(*this, p, opts, nullptr);
  }
  recursive_directory_iterator(const path& p, system::error_code& ec) {
    detail::recursive_directory_iterator_construct(*this, p, dir_none, &ec);
  }
  recursive_directory_iterator(const path& p, directory_options opts, system::error_code& ec) {
    detail::recursive_directory_iterator_construct(*this, p, opts, &ec);
  }

  recursive_directory_iterator(const recursive_directory_iterator& other) noexcept : imp_(other.imp_) {
    if (imp_) detail::add_ref(imp_);
  }
  recursive_directory_iterator(recursive_directory_iterator&& other) noexcept : imp_(other.imp_) {
    other.imp_ = nullptr;
  }
  recursive_directory_iterator& operator=(const recursive_directory_iterator& other) noexcept {
    recursive_directory_iterator(other).swap(*this);
    return *this;
  }
  recursive_directory_iterator& operator=(recursive_directory_iterator&& other) noexcept {
    recursive_directory_iterator(std::move(other)).swap(*this);
    return *this;
  }
  ~recursive_directory_iterator() {
    if (imp_) detail::release(imp_);
  }
  void swap(recursive_directory_iterator& other) noexcept { std::swap(imp_, other.imp_); }

  reference operator*() const noexcept { return *imp_->stack.back(); }
  pointer operator->() const noexcept { return &*imp_->stack.back(); }
  recursive_directory_iterator& operator++() {
    detail::recursive_directory_iterator_increment(*this, nullptr);
    return *this;
  }
  recursive_directory_iterator& increment(system::error_code& ec) {
    detail::recursive_directory_iterator_increment(*this, &ec);
    return *this;
  }

  // Leaves the current directory: the next entry is the one after it in its parent.
  void pop() { detail::recursive_directory_iterator_pop(*this, nullptr); }
  void pop(system::error_code& ec) { detail::recursive_directory_iterator_pop(*this, &ec); }

  // 0 for the entries of the starting directory.
  int depth() const noexcept { return static_cast<int>(imp_->stack.size()) - 1; }
  int level() const noexcept { return depth(); }
  directory_options options() const noexcept {
    return static_cast<directory_options>(imp_->options & ~dir_no_descend);
  }
  bool recursion_pending() const noexcept { return (imp_->options & dir_no_descend) == 0; }
  // The next increment does not descend into the current entry.
  void disable_recursion_pending() noexcept { imp_->options |= dir_no_descend; }

  friend bool operator==(const recursive_directory_iterator& a,
                         const recursive_directory_iterator& b) noexcept {
    return a.imp_ == b.imp_;
  }
  friend bool operator!=(const recursive_directory_iterator& a,
                         const recursive_directory_iterator& b) noexcept {
    return !(a == b);
  }

 private:
  friend struct detail::directory_entry_access;

  detail::recursive_state* imp_ = nullptr;
};

inline recursive_directory_iterator begin(recursive_directory_iterator it) noexcept { return it; }
inline recursive_directory_iterator end(const recursive_directory_iterator&) noexcept {
  return recursive_directory_iterator();
}

}  // namespace filesystem
}  // namespace quarn

#endif
