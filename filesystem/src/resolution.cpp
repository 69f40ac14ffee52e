// Absolute, canonical and relative forms of paths.
#include <quarn/filesystem/operations.hpp>

#include "error_sink.hpp"
#include "path_v4.hpp"

#include <vector>

namespace quarn {
namespace filesystem {
namespace detail {

namespace algo = path_algorithms;

namespace {

// The most symbolic links that one canonical() call follows.
constexpr int max_links_followed = 40;

// The whole text of tail goes in as one range, so a tail of several elements joins in a single
// step.
void append_v4(path& p, const path& tail) {
  algo::append_v4(p, tail.c_str(), tail.c_str() + tail.size());
}

// Appends one element as iteration yields it: the root directory "/" joins as a separator.
void append_element(path& p, const path& element) {
  // The "/" is added as plain text, because it is the root itself and not a name to be joined:
  // "/", "usr", "lib" become "/usr/lib".
  if (element.native() == "/")
    p += '/';
  else
    append_v4(p, element);
}

// Steps with increment_v4 instead of the iterator's own ++, so the split follows the v4 rules. The
// elements are copies, which lets canonical() assign a new source after splitting the old one.
std::vector<path> elements_v4(const path& p) {
  std::vector<path> elements;
  for (auto it = p.begin(); it != p.end(); algo::increment_v4(it)) elements.push_back(*it);
  return elements;
}


// Joins p to base without looking at the entries p names. With p "a/b" and base "/x/y" the result
// is built as "/", then "x/y", then "a/b", giving "/x/y/a/b".
path absolute(const path& p, const path& base, bool v3, error_code* ec) {
  const error_sink<path> sink("quarn::filesystem::absolute", p, base, ec);
  if (p.has_root_directory()) return p;
  path abs_base = base;
  if (!base.has_root_directory()) {
    error_code local;
    const path cwd = current_path(&local);
    if (local) return sink.fail(local);
    // A rooted cwd is what stops the recursion: the nested call gets it as its base and skips this
    // block.
    if (!cwd.has_root_directory()) return sink.fail(generic_code(EINVAL));
    // The nested call reports through the same ec, so its failure is detected through the sink and
    // not reported again.
    abs_base = absolute(base, cwd, v3, ec);
    if (sink.failed()) return path();
  }
  // The two versions part here: v3 hands back the absolute base as it is, while v4 assembles the
  // result from the parts of the base.
  if (v3 && p.empty()) return abs_base;
  // A root name in p wins over that of the base, but the root directory still comes from the base,
  // since p has none at this point.
  path result = p.has_root_name() ? p.root_name() : abs_base.root_name();
  result += abs_base.root_directory();
  const path base_relative = abs_base.relative_path();
  if (!base_relative.empty()) append_v4(result, base_relative);
  const path relative_part = p.relative_path();
  if (!relative_part.empty()) append_v4(result, relative_part);
  return result;
}

// Reports name the absolute path being resolved, which changes as links are followed.
path canonical(const path& p, const path& base, bool v3, error_code* ec) {
  const error_sink<path> sink("quarn::filesystem::canonical", ec);
  path source = absolute(p, base, v3, ec);
  if (sink.failed()) return path();
  {
    error_code local;
    // status() follows links, so a dangling link is refused here with ENOENT. The walk below stops
    // for status_failed but not for not_found.
    const file_state state = status(source, &local);
    if (state.kind() == file_kind::not_found) return sink.fail(generic_code(ENOENT), source);
    if (state.kind() == file_kind::status_failed) return sink.fail(local, source);
  }

  // Counted across restarts, not per pass, so a chain of links that keeps changing still comes to
  // an end.
  int links_followed = 0;
  path result;
  bool restart = true;
  // Each pass rebuilds result from the start of source. A link ends the pass after its target has
  // been spliced into source, until a pass meets no further link to splice.
  while (restart) {
    restart = false;
    result.clear();
    const std::vector<path> elements = elements_v4(source);
    const path root = source.root_path();
    for (std::size_t i = 0; i < elements.size(); ++i) {
      const path& element = elements[i];
      if (element.empty() || element.native() == ".") continue;
      if (element.native() == "..") {
        // Links before this point are already resolved, so the textual parent is the real one. At
        // the root ".." stays put: "/../etc" gives "/etc".
        if (!equal_v4(result, root)) result = result.parent_path();
        continue;
      }
      if (element.native() == "/") {
        result += '/';
        continue;
      }
      append_v4(result, element);
      // A leading root name is not an entry that can be looked up.
      if (i == 0 && result.has_root_name()) continue;

      error_code local;
      const file_state state = symlink_status(result, &local);
      if (state.kind() == file_kind::status_failed) return sink.fail(local, source);
      if (state.kind() != file_kind::symlink) continue;

      // The 40th link is still followed; the 41st gives ELOOP.
      if (++links_followed > max_links_followed) return sink.fail(generic_code(ELOOP), source);
      path target = read_symlink(result, &local);
      if (local) return sink.fail(local, source);
      // A relative target counts from the directory that holds the link, so the link's own name is
      // dropped first.
      result = result.parent_path();
      if (target.native() == ".") continue;
      path next;
      // For "/a/l/b" with l leading to "../c", next becomes "/a/../c/b", and the new pass reduces
      // it to "/c/b". An absolute target discards what was resolved so far.
      if (target.has_root_directory()) {
        next = std::move(target);
      } else {
        target.remove_trailing_separator();
        next = result;
        append_v4(next, target);
      }
      // Any ".." is kept, because its meaning depends on where the link leads.
      for (std::size_t rest = i + 1; rest < elements.size(); ++rest)
        if (elements[rest].native() != ".") append_v4(next, elements[rest]);
      source = std::move(next);
      restart = true;
      break;
    }
  }
  return result;
}

// Reports name the existing prefix being resolved.
path weakly_canonical(const path& p, const path& base, bool v3, error_code* ec) {
  const error_sink<path> sink("quarn::filesystem::weakly_canonical", ec);
  const path source = absolute(p, base, v3, ec);
  if (sink.failed()) return path();
  const std::vector<path> elements = elements_v4(source);

  // The longest prefix that exists.
  std::size_t existing = elements.size();
  path head;
  // Shortens from the end: for "/usr/new/x", where new is missing, existing goes from 4 to 2 and
  // head ends as "/usr". A failure other than not found, such as a denied lookup, ends the call.
  while (existing > 0) {
    head.clear();
    for (std::size_t i = 0; i < existing; ++i) append_element(head, elements[i]);
    error_code local;
    const file_state state = status(head, &local);
    if (state.kind() == file_kind::status_failed) return sink.fail(local, head);
    if (state.kind() != file_kind::not_found) break;
    --existing;
  }

  path tail;
  bool has_dots = false;
  for (std::size_t i = existing; i < elements.size(); ++i) {
    // Names in the tail do not exist, so dots among them can be resolved by text alone:
    // "/usr/new/../x" becomes "/usr/x".
    has_dots = has_dots || elements[i].native() == "." || elements[i].native() == "..";
    append_v4(tail, elements[i]);
  }
  path result;
  if (existing > 0) {
    error_code local;
    // head is already absolute, so base plays no part in this call.
    result = canonical(head, base, v3, &local);
    if (local) return sink.fail(local, head);
  }
  if (!tail.empty()) append_v4(result, tail);
  return has_dots ? algo::lexically_normal_v4(result) : result;
}

}  // namespace

path absolute_v3(const path& p, const path& base, error_code* ec) { return absolute(p, base, true, ec); }
path absolute_v4(const path& p, const path& base, error_code* ec) { return absolute(p, base, false, ec); }

path system_complete(const path& p, error_code* ec) {
  // Carries the name of current_path because that is the one call here that can fail; it reports
  // through ec itself.
  const error_sink<path> sink("quarn::filesystem::current_path", ec);
  if (p.empty() || p.has_root_directory()) return p;
  path result = current_path(ec);
  if (sink.failed()) return path();
  append_v4(result, p);
  return result;
}

path canonical_v3(const path& p, const path& base, error_code* ec) { return canonical(p, base, true, ec); }
path canonical_v4(const path& p, const path& base, error_code* ec) { return canonical(p, base, false, ec); }

path weakly_canonical_v3(const path& p, const path& base, error_code* ec) {
  return weakly_canonical(p, base, true, ec);
}
path weakly_canonical_v4(const path& p, const path& base, error_code* ec) {
  return weakly_canonical(p, base, false, ec);
}

path relative(const path& p, const path& base, error_code* ec) {
  const error_sink<path> sink("quarn::filesystem::relative", p, base, ec);
  path cwd;
  // When both paths are rooted, cwd stays empty and is not used by the calls below.
  if (!p.has_root_directory() || !base.has_root_directory()) {
    error_code local;
    cwd = current_path(&local);
    if (local) return sink.fail(local);
  }
  error_code local;
  const path canonical_p = weakly_canonical_v4(p, cwd, &local);
  if (!local) {
    const path canonical_base = weakly_canonical_v4(base, cwd, &local);
    // Both sides have their links resolved before the comparison by text: "/a/b/c" seen from
    // "/a/d" gives "../b/c".
    if (!local) return canonical_p.lexically_relative(canonical_base);
  }
  return sink.fail(local);
}

}  // namespace detail
}  // namespace filesystem
}  // namespace quarn
