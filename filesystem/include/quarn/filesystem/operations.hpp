// Operations on the file system. Each comes in two forms, as in the standard library:
//
//   std::uintmax_t n = quarn::filesystem::file_size(p);        // throws filesystem_error
//   quarn::system::error_code ec;
//   std::uintmax_t m = quarn::filesystem::file_size(p, ec);    // stores the failure in ec
//
// The error_code form clears ec on success and returns the documented failure value otherwise
// (all ones for sizes and counts, false, or an empty path). Both forms forward to one exported
// worker in quarn::filesystem::detail whose last argument is an error_code pointer: null
// means "throw".
#ifndef QUARN_FILESYSTEM_OPERATIONS_HPP
#define QUARN_FILESYSTEM_OPERATIONS_HPP

#include <quarn/filesystem/exception.hpp>
#include <quarn/filesystem/file_status.hpp>
#include <quarn/filesystem/path.hpp>

#include <cstdint>
#include <ctime>
#include <limits>

namespace quarn {
namespace filesystem {
namespace detail {

using system::error_code;

QUARN_FILESYSTEM_DECL file_state status(const path& p, error_code* ec = nullptr);
QUARN_FILESYSTEM_DECL file_state symlink_status(const path& p, error_code* ec = nullptr);
QUARN_FILESYSTEM_DECL std::uintmax_t file_size(const path& p, error_code* ec = nullptr);
QUARN_FILESYSTEM_DECL std::uintmax_t hard_link_count(const path& p, error_code* ec = nullptr);
QUARN_FILESYSTEM_DECL bool is_empty(const path& p, error_code* ec = nullptr);
QUARN_FILESYSTEM_DECL std::time_t last_write_time(const path& p, error_code* ec = nullptr);
QUARN_FILESYSTEM_DECL void last_write_time(const path& p, std::time_t new_time,
                                           error_code* ec = nullptr);
QUARN_FILESYSTEM_DECL std::time_t creation_time(const path& p, error_code* ec = nullptr);
QUARN_FILESYSTEM_DECL void permissions(const path& p, perms prms, error_code* ec = nullptr);
QUARN_FILESYSTEM_DECL bool equivalent_v3(const path& p1, const path& p2, error_code* ec = nullptr);
QUARN_FILESYSTEM_DECL bool equivalent_v4(const path& p1, const path& p2, error_code* ec = nullptr);

QUARN_FILESYSTEM_DECL bool create_directory(const path& p, const path* existing,
                                            error_code* ec = nullptr);
QUARN_FILESYSTEM_DECL bool create_directories(const path& p, error_code* ec = nullptr);
QUARN_FILESYSTEM_DECL void create_symlink(const path& to, const path& link,
                                          error_code* ec = nullptr);
QUARN_FILESYSTEM_DECL void create_directory_symlink(const path& to, const path& link,
                                                    error_code* ec = nullptr);
QUARN_FILESYSTEM_DECL void create_hard_link(const path& to, const path& link,
                                            error_code* ec = nullptr);
QUARN_FILESYSTEM_DECL path read_symlink(const path& p, error_code* ec = nullptr);
QUARN_FILESYSTEM_DECL void copy_symlink(const path& existing_symlink, const path& new_symlink,
                                        error_code* ec = nullptr);
QUARN_FILESYSTEM_DECL bool copy_file(const path& from, const path& to, unsigned options,
                                     error_code* ec = nullptr);
QUARN_FILESYSTEM_DECL void copy(const path& from, const path& to, unsigned options,
                                error_code* ec = nullptr);

QUARN_FILESYSTEM_DECL bool remove(const path& p, error_code* ec = nullptr);
QUARN_FILESYSTEM_DECL std::uintmax_t remove_all(const path& p, error_code* ec = nullptr);
QUARN_FILESYSTEM_DECL void rename(const path& from, const path& to, error_code* ec = nullptr);
QUARN_FILESYSTEM_DECL void resize_file(const path& p, std::uintmax_t size,
                                       error_code* ec = nullptr);
QUARN_FILESYSTEM_DECL space_figures space(const path& p, error_code* ec = nullptr);

QUARN_FILESYSTEM_DECL path current_path(error_code* ec = nullptr);
QUARN_FILESYSTEM_DECL void current_path(const path& p, error_code* ec = nullptr);
QUARN_FILESYSTEM_DECL path initial_path(error_code* ec = nullptr);
QUARN_FILESYSTEM_DECL path temp_directory_path(error_code* ec = nullptr);
QUARN_FILESYSTEM_DECL path absolute_v3(const path& p, const path& base, error_code* ec = nullptr);
QUARN_FILESYSTEM_DECL path absolute_v4(const path& p, const path& base, error_code* ec = nullptr);
QUARN_FILESYSTEM_DECL path system_complete(const path& p, error_code* ec = nullptr);
QUARN_FILESYSTEM_DECL path canonical_v3(const path& p, const path& base, error_code* ec = nullptr);
QUARN_FILESYSTEM_DECL path canonical_v4(const path& p, const path& base, error_code* ec = nullptr);
QUARN_FILESYSTEM_DECL path weakly_canonical_v3(const path& p, const path& base,
                                               error_code* ec = nullptr);
QUARN_FILESYSTEM_DECL path weakly_canonical_v4(const path& p, const path& base,
                                               error_code* ec = nullptr);
QUARN_FILESYSTEM_DECL path relative(const path& p, const path& base, error_code* ec = nullptr);
QUARN_FILESYSTEM_DECL path unique_path(const path& model, error_code* ec = nullptr);
QUARN_FILESYSTEM_DECL bool possible_large_file_size_support();

}  // namespace detail

using system::error_code;

// The failure value of the time queries.
constexpr std::time_t failed_time = std::numeric_limits<std::time_t>::min();

// Status. A missing file is not an error here: status() then returns file_kind::not_found.
inline file_state status(const path& p) { return detail::status(p); }
inline file_state status(const path& p, error_code& ec) { return detail::status(p, &ec); }
inline file_state symlink_status(const path& p) { return detail::symlink_status(p); }
inline file_state symlink_status(const path& p, error_code& ec) {
  return detail::symlink_status(p, &ec);
}

namespace detail {
// The status for the predicates below: as in the standard library, a file that is merely
// missing is an answer ("no"), not an error, so the code is cleared whenever the status is known.
inline file_state known_status(file_state s, error_code& ec) {
  if (status_known(s)) ec.clear();
  return s;
}
}  // namespace detail

inline bool exists(const path& p) { return exists(status(p)); }
inline bool exists(const path& p, error_code& ec) {
  return exists(detail::known_status(status(p, ec), ec));
}
inline bool is_directory(const path& p) { return is_directory(status(p)); }
inline bool is_directory(const path& p, error_code& ec) {
  return is_directory(detail::known_status(status(p, ec), ec));
}
inline bool is_regular_file(const path& p) { return is_regular_file(status(p)); }
inline bool is_regular_file(const path& p, error_code& ec) {
  return is_regular_file(detail::known_status(status(p, ec), ec));
}
inline bool is_symlink(const path& p) { return is_symlink(symlink_status(p)); }
inline bool is_symlink(const path& p, error_code& ec) {
  return is_symlink(detail::known_status(symlink_status(p, ec), ec));
}
inline bool is_other(const path& p) { return is_other(status(p)); }
inline bool is_other(const path& p, error_code& ec) {
  return is_other(detail::known_status(status(p, ec), ec));
}
// An empty directory or a regular file of size 0.
inline bool is_empty(const path& p) { return detail::is_empty(p); }
inline bool is_empty(const path& p, error_code& ec) { return detail::is_empty(p, &ec); }

inline std::uintmax_t file_size(const path& p) { return detail::file_size(p); }
inline std::uintmax_t file_size(const path& p, error_code& ec) {
  return detail::file_size(p, &ec);
}
inline std::uintmax_t hard_link_count(const path& p) { return detail::hard_link_count(p); }
inline std::uintmax_t hard_link_count(const path& p, error_code& ec) {
  return detail::hard_link_count(p, &ec);
}
// Times are seconds since the epoch.
inline std::time_t last_write_time(const path& p) { return detail::last_write_time(p); }
inline std::time_t last_write_time(const path& p, error_code& ec) {
  return detail::last_write_time(p, &ec);
}
inline void last_write_time(const path& p, std::time_t t) { detail::last_write_time(p, t); }
inline void last_write_time(const path& p, std::time_t t, error_code& ec) {
  detail::last_write_time(p, t, &ec);
}
// Not available on this platform: always fails with ENOSYS.
inline std::time_t creation_time(const path& p) { return detail::creation_time(p); }
inline std::time_t creation_time(const path& p, error_code& ec) {
  return detail::creation_time(p, &ec);
}
// Sets the bits, or adds (perms_add) or removes (perms_remove) them; perms_nofollow acts on a
// symbolic link itself.
inline void permissions(const path& p, perms prms) { detail::permissions(p, prms); }
inline void permissions(const path& p, perms prms, error_code& ec) {
  detail::permissions(p, prms, &ec);
}
// Whether both paths name the same file.
QUARN_FILESYSTEM_GENERATION_DEPENDENT
inline bool equivalent(const path& p1, const path& p2) {
  return detail::path_v3_selected ? detail::equivalent_v3(p1, p2) : detail::equivalent_v4(p1, p2);
}
QUARN_FILESYSTEM_GENERATION_DEPENDENT
inline bool equivalent(const path& p1, const path& p2, error_code& ec) {
  return detail::path_v3_selected ? detail::equivalent_v3(p1, p2, &ec)
                                  : detail::equivalent_v4(p1, p2, &ec);
}

// Creation. create_directory returns false when p already is a directory.
inline bool create_directory(const path& p) { return detail::create_directory(p, nullptr); }
inline bool create_directory(const path& p, error_code& ec) {
  return detail::create_directory(p, nullptr, &ec);
}
// The new directory takes the permissions of `existing`.
inline bool create_directory(const path& p, const path& existing) {
  return detail::create_directory(p, &existing);
}
inline bool create_directory(const path& p, const path& existing, error_code& ec) {
  return detail::create_directory(p, &existing, &ec);
}
inline bool create_directories(const path& p) { return detail::create_directories(p); }
inline bool create_directories(const path& p, error_code& ec) {
  return detail::create_directories(p, &ec);
}
inline void create_symlink(const path& to, const path& link) { detail::create_symlink(to, link); }
inline void create_symlink(const path& to, const path& link, error_code& ec) {
  detail::create_symlink(to, link, &ec);
}
inline void create_directory_symlink(const path& to, const path& link) {
  detail::create_directory_symlink(to, link);
}
inline void create_directory_symlink(const path& to, const path& link, error_code& ec) {
  detail::create_directory_symlink(to, link, &ec);
}
inline void create_hard_link(const path& to, const path& link) {
  detail::create_hard_link(to, link);
}
inline void create_hard_link(const path& to, const path& link, error_code& ec) {
  detail::create_hard_link(to, link, &ec);
}
inline path read_symlink(const path& p) { return detail::read_symlink(p); }
inline path read_symlink(const path& p, error_code& ec) { return detail::read_symlink(p, &ec); }

// Copying. copy_file returns whether data was copied.
inline void copy_symlink(const path& from, const path& to) { detail::copy_symlink(from, to); }
inline void copy_symlink(const path& from, const path& to, error_code& ec) {
  detail::copy_symlink(from, to, &ec);
}
inline bool copy_file(const path& from, const path& to) {
  return detail::copy_file(from, to, copy_none);
}
inline bool copy_file(const path& from, const path& to, error_code& ec) {
  return detail::copy_file(from, to, copy_none, &ec);
}
inline bool copy_file(const path& from, const path& to, copy_options options) {
  return detail::copy_file(from, to, options);
}
inline bool copy_file(const path& from, const path& to, copy_options options, error_code& ec) {
  return detail::copy_file(from, to, options, &ec);
}
// A file, a link or a directory: copy_none copies a directory's entries, copy_recursive its
// whole tree.
inline void copy(const path& from, const path& to) { detail::copy(from, to, copy_none); }
inline void copy(const path& from, const path& to, error_code& ec) {
  detail::copy(from, to, copy_none, &ec);
}
inline void copy(const path& from, const path& to, copy_options options) {
  detail::copy(from, to, options);
}
inline void copy(const path& from, const path& to, copy_options options, error_code& ec) {
  detail::copy(from, to, options, &ec);
}

// Removal. remove returns false when there was nothing to remove; remove_all returns the number
// of entries removed (all ones on failure with ec).
inline bool remove(const path& p) { return detail::remove(p); }
inline bool remove(const path& p, error_code& ec) { return detail::remove(p, &ec); }
inline std::uintmax_t remove_all(const path& p) { return detail::remove_all(p); }
inline std::uintmax_t remove_all(const path& p, error_code& ec) {
  return detail::remove_all(p, &ec);
}
inline void rename(const path& from, const path& to) { detail::rename(from, to); }
inline void rename(const path& from, const path& to, error_code& ec) {
  detail::rename(from, to, &ec);
}
inline void resize_file(const path& p, std::uintmax_t size) { detail::resize_file(p, size); }
inline void resize_file(const path& p, std::uintmax_t size, error_code& ec) {
  detail::resize_file(p, size, &ec);
}
inline space_figures space(const path& p) { return detail::space(p); }
inline space_figures space(const path& p, error_code& ec) { return detail::space(p, &ec); }

// Directories of the process.
inline path current_path() { return detail::current_path(); }
inline path current_path(error_code& ec) { return detail::current_path(&ec); }
inline void current_path(const path& p) { detail::current_path(p); }
inline void current_path(const path& p, error_code& ec) { detail::current_path(p, &ec); }
// The current directory at the first call, kept for the life of the process.
inline path initial_path() { return detail::initial_path(); }
inline path initial_path(error_code& ec) { return detail::initial_path(&ec); }
// TMPDIR, TMP, TEMP or TEMPDIR, else "/data/local/tmp" on Android and "/tmp" on other
// systems; it must be an existing directory. A missing one fails with ENOENT, anything else
// with ENOTDIR (the error_code form then still returns the path).
inline path temp_directory_path() { return detail::temp_directory_path(); }
inline path temp_directory_path(error_code& ec) { return detail::temp_directory_path(&ec); }

// Path resolution.
QUARN_FILESYSTEM_GENERATION_DEPENDENT
inline path absolute(const path& p, const path& base = current_path()) {
  return detail::path_v3_selected ? detail::absolute_v3(p, base) : detail::absolute_v4(p, base);
}
QUARN_FILESYSTEM_GENERATION_DEPENDENT
inline path absolute(const path& p, error_code& ec) {
  const path base = current_path(ec);
  if (ec) return path();
  return detail::path_v3_selected ? detail::absolute_v3(p, base, &ec)
                                  : detail::absolute_v4(p, base, &ec);
}
QUARN_FILESYSTEM_GENERATION_DEPENDENT
inline path absolute(const path& p, const path& base, error_code& ec) {
  return detail::path_v3_selected ? detail::absolute_v3(p, base, &ec)
                                  : detail::absolute_v4(p, base, &ec);
}
inline path system_complete(const path& p) { return detail::system_complete(p); }
inline path system_complete(const path& p, error_code& ec) {
  return detail::system_complete(p, &ec);
}
// The absolute path without ".", ".." or symbolic links; the file must exist.
QUARN_FILESYSTEM_GENERATION_DEPENDENT
inline path canonical(const path& p, const path& base = current_path()) {
  return detail::path_v3_selected ? detail::canonical_v3(p, base) : detail::canonical_v4(p, base);
}
QUARN_FILESYSTEM_GENERATION_DEPENDENT
inline path canonical(const path& p, error_code& ec) {
  const path base = current_path(ec);
  if (ec) return path();
  return detail::path_v3_selected ? detail::canonical_v3(p, base, &ec)
                                  : detail::canonical_v4(p, base, &ec);
}
QUARN_FILESYSTEM_GENERATION_DEPENDENT
inline path canonical(const path& p, const path& base, error_code& ec) {
  return detail::path_v3_selected ? detail::canonical_v3(p, base, &ec)
                                  : detail::canonical_v4(p, base, &ec);
}
// canonical() of the longest existing prefix, followed by the rest, normalised.
QUARN_FILESYSTEM_GENERATION_DEPENDENT
inline path weakly_canonical(const path& p, const path& base = current_path()) {
  return detail::path_v3_selected ? detail::weakly_canonical_v3(p, base)
                                  : detail::weakly_canonical_v4(p, base);
}
QUARN_FILESYSTEM_GENERATION_DEPENDENT
inline path weakly_canonical(const path& p, error_code& ec) {
  const path base = current_path(ec);
  if (ec) return path();
  return detail::path_v3_selected ? detail::weakly_canonical_v3(p, base, &ec)
                                  : detail::weakly_canonical_v4(p, base, &ec);
}
QUARN_FILESYSTEM_GENERATION_DEPENDENT
inline path weakly_canonical(const path& p, const path& base, error_code& ec) {
  return detail::path_v3_selected ? detail::weakly_canonical_v3(p, base, &ec)
                                  : detail::weakly_canonical_v4(p, base, &ec);
}
inline path relative(const path& p, const path& base = current_path()) {
  return detail::relative(p, base);
}
inline path relative(const path& p, error_code& ec) {
  const path base = current_path(ec);
  if (ec) return path();
  return detail::relative(p, base, &ec);
}
inline path relative(const path& p, const path& base, error_code& ec) {
  return detail::relative(p, base, &ec);
}
// relative(), or p itself when there is no relative path.
inline path proximate(const path& p, const path& base = current_path()) {
  path r = relative(p, base);
  return r.empty() ? p : r;
}

// The model with every "%" replaced by a random hexadecimal digit from the kernel's source.
inline path unique_path(const path& model = "%%%%-%%%%-%%%%-%%%%") {
  return detail::unique_path(model);
}
inline path unique_path(const path& model, error_code& ec) {
  return detail::unique_path(model, &ec);
}

}  // namespace filesystem
}  // namespace quarn

#endif
