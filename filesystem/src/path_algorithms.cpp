// The lexical path algorithms, in the two generations v3 and v4.
//
// Everything is computed from the pathname alone. The one structural fact that every algorithm
// needs is where the root name ends and where the root directory is (root_parts below); the
// rest is scanning for separators.
#include "path_access.hpp"

#include <algorithm>
#include <cstring>
#include <functional>
#include <string_view>

namespace quarn {
namespace filesystem {
namespace detail {
namespace path_algorithms {

namespace {

constexpr char separator = '/';

bool is_separator(char c) noexcept { return c == separator; }

// The root of a pathname of n bytes: the length of the root name, and the position of the
// root directory (n when there is none).
struct root_parts {
  size_type name_size;
  size_type dir_pos;
};

// Examples: "a" gives {0, 1}, "/a" gives {0, 0}, "//" gives {2, 2}, "//net" gives {5, 5} with no
// root directory as n is 5, and "//net/a" gives {5, 5} with the root directory at 5. So whenever a
// root name has a root directory, that directory sits right behind it.
root_parts parse_root(const char* s, size_type n) noexcept {
  if (n == 0 || !is_separator(s[0])) return {0, n};
  if (n == 1 || !is_separator(s[1])) return {0, 0};
  if (n == 2) return {2, n};
  // Three or more leading separators form no root name.
  if (is_separator(s[2])) return {0, 0};
  const void* next = std::memchr(s + 2, separator, n - 2);
  const size_type end = next ? static_cast<size_type>(static_cast<const char*>(next) - s) : n;
  return {end, end};
}

root_parts parse_root(const std::string& s) noexcept { return parse_root(s.data(), s.size()); }

bool has_root_directory(const root_parts& root, size_type n) noexcept { return root.dir_pos < n; }

// Where the relative path starts: after the root directory and the separators that follow it.
size_type relative_path_start(const std::string& s, const root_parts& root) noexcept {
  // Without a root directory, a root name fills the whole pathname, so the result is then n, or 0
  // when there is no root at all.
  if (!has_root_directory(root, s.size())) return root.name_size;
  size_type pos = root.dir_pos + 1;
  while (pos < s.size() && is_separator(s[pos])) ++pos;
  return pos;
}

// The root name, then the root directory as a single separator.
std::string normal_root(const std::string& s, const root_parts& root) {
  std::string result(s, 0, root.name_size);
  if (has_root_directory(root, s.size())) result += separator;
  return result;
}

// Start of the v4 file name: one past the last separator beyond the root name.
size_type filename_start(const std::string& s, const root_parts& root) noexcept {
  // The scan never enters the root name, so "//net" has an empty v4 file name, as "a/" does.
  size_type pos = s.size();
  while (pos > root.name_size && !is_separator(s[pos - 1])) --pos;
  return pos;
}


// In v3 a leading dot does start an extension: ".profile" is all extension (8 bytes), and
// "a.tar.gz" has ".gz" (3 bytes).
size_type extension_v3_size(std::string_view name) noexcept {
  if (is_dot_or_dot_dot(name)) return 0;
  const size_type dot = name.rfind('.');
  return dot == std::string_view::npos ? 0 : name.size() - dot;
}

size_type extension_v4_size(std::string_view name) noexcept {
  if (is_dot_or_dot_dot(name)) return 0;
  const size_type dot = name.rfind('.');
  // A leading dot names a hidden file; it does not start an extension.
  return dot == std::string_view::npos || dot == 0 ? 0 : name.size() - dot;
}

bool lies_within(const std::string& s, const char* p) noexcept {
  // The pointers may belong to unrelated buffers, where the built-in < gives no dependable order;
  // std::less gives a total one.
  std::less<const char*> before;
  return !before(p, s.data()) && before(p, s.data() + s.size());
}

void append_separator_if_needed(std::string& s) {
  if (!s.empty() && !is_separator(s.back())) s += separator;
}

// The extension must be the last old_size bytes of the pathname. "a.txt" with old_size 4 and "md"
// becomes "a", then "a.", then "a.md"; an empty new extension just removes the old one.
void replace_extension(path& p, size_type old_size, const path& new_extension) {
  std::string& s = path_access::str(p);
  s.erase(s.size() - old_size);
  const std::string& ext = new_extension.native();
  if (ext.empty()) return;
  if (ext[0] != '.') s += '.';
  s += ext;
}

// Whether s ends in a ".." element that lies after the first root_size bytes.
bool ends_in_dot_dot(const std::string& s, size_type root_size) noexcept {
  const size_type n = s.size();
  if (n < root_size + 2 || s.compare(n - 2, 2, "..") != 0) return false;
  // The two dots must form a whole element: either they directly follow the root or a separator
  // precedes them. "a.." does not qualify.
  return n == root_size + 2 || is_separator(s[n - 3]);
}

// Builds the result one element at a time behind the normalised root. Runs of separators collapse,
// "." is dropped, and ".." cancels the name before it: "a/./b//../c" becomes "a/c".
path lexically_normal(const path& p, bool v3) {
  const std::string& s = p.native();
  const size_type n = s.size();
  if (n == 0) return p;
  const root_parts root = parse_root(s);

  std::string result = normal_root(s, root);
  size_type pos = relative_path_start(s, root);
  if (pos >= n) return path(std::move(result));

  // Everything up to this size is root and is never erased by a "..".
  const size_type root_size = result.size();
  enum class last_element { name, dot, dot_dot_removed, dot_dot_kept };
  last_element last = last_element::name;
  bool trailing_separator = false;
  while (pos < n) {
    const size_type found = s.find(separator, pos);
    const size_type end = found == std::string::npos ? n : found;
    const std::string_view element(s.data() + pos, end - pos);
    size_type next = end;
    while (next < n && is_separator(s[next])) ++next;
    // Overwritten on each pass, so after the loop it tells whether separators end the whole
    // pathname.
    trailing_separator = end < n && next == n;

    if (element == ".") {
      last = last_element::dot;
    } else if (element == ".." && result.size() > root_size && !ends_in_dot_dot(result, root_size)) {
      const size_type sep = result.rfind(separator);
      // Removes the last name with its separator, but never the root's own: "a/b" shrinks to "a",
      // "/a" to "/" and "a" to nothing.
      result.erase(sep == std::string::npos || sep < root_size ? root_size : sep);
      last = last_element::dot_dot_removed;
    } else {
      append_separator_if_needed(result);
      result.append(element);
      last = element == ".." ? last_element::dot_dot_kept : last_element::name;
    }
    pos = next;
  }

  // v3 marks a directory ending with a "." element and v4 with a bare separator, so "a/b/."
  // becomes "a/b/." or "a/b/". In v4 a result ending in ".." gets no separator, and "../" becomes
  // "..".
  if (trailing_separator || last == last_element::dot) {
    if (v3) {
      append_separator_if_needed(result);
      result += '.';
    } else if (!result.empty() && !ends_in_dot_dot(result, root_size)) {
      append_separator_if_needed(result);
    }
  }
  // Names that cancel out completely, as in "a/..", leave the current directory.
  if (result.empty()) result = ".";
  return path(std::move(result));
}

// Classification of the element an iterator stands on, from its position.
enum class element_kind { root_name, root_directory, trailing, name, end };

// The order of the tests matters. A root name and a root directory both begin with a separator, so
// they must be ruled out before a separator can mean the trailing element. A name is expected to
// be addressed by its first byte.
element_kind classify(const std::string& s, const root_parts& root, size_type pos) noexcept {
  if (pos >= s.size()) return element_kind::end;
  if (root.name_size > 0 && pos == 0) return element_kind::root_name;
  if (has_root_directory(root, s.size()) && pos == root.dir_pos) return element_kind::root_directory;
  if (is_separator(s[pos])) return element_kind::trailing;
  return element_kind::name;
}

void set_element(path_detail::path_iterator& it, size_type pos, std::string text) {
  path_access::pos(it) = pos;
  path_access::str(path_access::element(it)) = std::move(text);
}

void set_name_element(path_detail::path_iterator& it, const std::string& s, size_type pos) {
  const size_type found = s.find(separator, pos);
  const size_type end = found == std::string::npos ? s.size() : found;
  set_element(it, pos, s.substr(pos, end - pos));
}

void set_end(path_detail::path_iterator& it, const std::string& s) {
  set_element(it, s.size(), std::string());
}

void set_trailing_element(path_detail::path_iterator& it, const std::string& s, bool v3) {
  // The element is placed on the last separator, a position that no name uses and that differs
  // from end, so classify can recognise it.
  set_element(it, s.size() - 1, v3 ? "." : "");
}

// Moves to the next element by position alone. In "//net/a/" the positions are 0 for "//net", 5
// for "/", 6 for "a", 7 for the trailing element and 8 for the end.
void increment(path_detail::path_iterator& it, bool v3) {
  const std::string& s = path_access::owner(it)->native();
  const size_type n = s.size();
  const root_parts root = parse_root(s);
  const size_type pos = path_access::pos(it);

  size_type next;
  switch (classify(s, root, pos)) {
    case element_kind::end:
    case element_kind::trailing:
      set_end(it, s);
      return;
    case element_kind::root_name:
      if (root.name_size == n) return set_end(it, s);
      // The root name ends at a separator, which is the root directory.
      return set_element(it, root.dir_pos, std::string(1, separator));
    case element_kind::root_directory:
      next = root.dir_pos + 1;
      while (next < n && is_separator(s[next])) ++next;
      // Separators after the root directory belong to it, so "/" and "///" have no trailing
      // element.
      if (next == n) return set_end(it, s);
      return set_name_element(it, s, next);
    case element_kind::name:
      next = s.find(separator, pos);
      if (next == std::string::npos) return set_end(it, s);
      while (next < n && is_separator(s[next])) ++next;
      // Separators after the last name give one more element, "." in v3 and empty in v4, however
      // long the run is.
      if (next == n) return set_trailing_element(it, s, v3);
      return set_name_element(it, s, next);
  }
}

// The reverse walk of increment. It skips the separators before the current position and then
// takes the root directory, the root name or the name that ends there.
void decrement(path_detail::path_iterator& it, bool v3) {
  const std::string& s = path_access::owner(it)->native();
  const size_type n = s.size();
  const root_parts root = parse_root(s);
  const size_type pos = path_access::pos(it);
  const bool rooted = has_root_directory(root, n);

  size_type end = pos;
  switch (classify(s, root, pos)) {
    case element_kind::end:
      // A pathname that ends in separators has a trailing element unless they are the root
      // directory or, for "//", the root name itself.
      if (n > 0 && is_separator(s[n - 1]) && root.name_size != n) {
        size_type run = n - 1;
        while (run > 0 && is_separator(s[run - 1])) --run;
        // The start of the run decides: in "///" it is 0, which is the root directory, while in
        // "a//" it is 1, behind a name.
        if (rooted && run <= root.dir_pos)
          return set_element(it, root.dir_pos, std::string(1, separator));
        return set_trailing_element(it, s, v3);
      }
      end = n;
      break;
    case element_kind::root_directory:
      return set_element(it, 0, s.substr(0, root.name_size));
    case element_kind::root_name:
      return;  // already at the first element
    case element_kind::trailing:
    case element_kind::name:
      break;
  }
  while (end > 0 && is_separator(s[end - 1])) --end;
  // If skipping back reaches the root directory, no name lies between. Without this test, stepping
  // back from "a" in "/a" would give an empty name.
  if (rooted && end <= root.dir_pos) return set_element(it, root.dir_pos, std::string(1, separator));
  // Reached when the pathname is a root name alone, such as "//net", and the step starts from its
  // end.
  if (root.name_size > 0 && end <= root.name_size) return set_element(it, 0, s.substr(0, root.name_size));
  size_type start = end;
  while (start > root.name_size && !is_separator(s[start - 1])) --start;
  set_element(it, start, s.substr(start, end - start));
}

using increment_function = void (*)(path_detail::path_iterator&);

// Orders by elements, not by bytes. "a/b" comes before "a.b" because "a" is less than "a.b",
// although '/' is greater than '.' as a byte. If one path runs out first, it is the lesser.
int lex_compare(path_detail::path_iterator first1, const path_detail::path_iterator& last1,
                path_detail::path_iterator first2, const path_detail::path_iterator& last2,
                increment_function next) {
  for (; first1 != last1 && first2 != last2; next(first1), next(first2)) {
    const int order = first1->native().compare(first2->native());
    if (order != 0) return order < 0 ? -1 : 1;
  }
  if (first1 == last1) return first2 == last2 ? 0 : -1;
  return 1;
}

int compare(const path& left, const path& right, increment_function next) {
  // A shortcut for identical text. Different text can still compare equal, as "a//b" and "a/b" do.
  if (left.native() == right.native()) return 0;
  return lex_compare(left.begin(), left.end(), right.begin(), right.end(), next);
}

}  // namespace

size_type find_root_name_size(const path& p) { return parse_root(p.native()).name_size; }

size_type find_root_path_size(const path& p) {
  const root_parts root = parse_root(p.native());
  // Only one separator counts as the root directory, so the root path of "///a" has size 1.
  return has_root_directory(root, p.size()) ? root.dir_pos + 1 : root.name_size;
}

substring find_root_directory(const path& p) {
  const root_parts root = parse_root(p.native());
  // No root directory is reported as an empty range at the end of the pathname.
  if (!has_root_directory(root, p.size())) return {p.size(), 0};
  return {root.dir_pos, 1};
}

substring find_relative_path(const path& p) {
  const size_type start = relative_path_start(p.native(), parse_root(p.native()));
  return {start, p.size() - start};
}

// Walks back from the file name over the separators before it. "a/b" gives 1, which is "a"; "a/b/"
// gives 3, which is "a/b", since its file name is empty.
size_type find_parent_path_size(const path& p) {
  const std::string& s = p.native();
  const size_type n = s.size();
  const root_parts root = parse_root(s);
  const size_type name_start = filename_start(s, root);
  size_type pos = name_start;
  while (pos > root.name_size) {
    --pos;
    if (has_root_directory(root, n) && pos == root.dir_pos)
      return name_start == n ? root.dir_pos : root.dir_pos + 1;
    if (!is_separator(s[pos])) return pos + 1;
  }
  return name_start == n ? 0 : std::min(name_start, root.name_size);
}

path filename_v3(const path& p) {
  const std::string& s = p.native();
  const size_type n = s.size();
  const root_parts root = parse_root(s);
  if (n == 0 || root.name_size == n) return p;
  // Must come before the test for a trailing separator, which would turn "/" into ".".
  if (relative_path_start(s, root) == n) return path(std::string(1, separator));
  if (is_separator(s[n - 1])) return detail::dot_path();
  return path(s.substr(filename_start(s, root)));
}

size_type find_filename_v4_size(const path& p) {
  const std::string& s = p.native();
  return s.size() - filename_start(s, parse_root(s));
}

path stem_v3(const path& p) {
  std::string name = filename_v3(p).native();
  // As a v3 extension may be the whole name, the stem of ".profile" is empty here, while stem_v4
  // keeps ".profile".
  name.erase(name.size() - extension_v3_size(name));
  return path(std::move(name));
}

path stem_v4(const path& p) {
  const std::string& s = p.native();
  const std::string_view name(s.data() + s.size() - find_filename_v4_size(p),
                              find_filename_v4_size(p));
  return path(name.substr(0, name.size() - extension_v4_size(name)));
}

path extension_v3(const path& p) {
  const std::string name = filename_v3(p).native();
  return path(name.substr(name.size() - extension_v3_size(name)));
}

size_type find_extension_v4_size(const path& p) {
  const std::string& s = p.native();
  const size_type size = find_filename_v4_size(p);
  return extension_v4_size(std::string_view(s.data() + s.size() - size, size));
}

// Takes the separators along with the name, so "a/b" becomes "a"; the v4 form below leaves "a/".
void remove_filename_v3(path& p) { path_access::str(p).erase(find_parent_path_size(p)); }

void remove_filename_v4(path& p) {
  std::string& s = path_access::str(p);
  s.erase(s.size() - find_filename_v4_size(p));
}

void replace_extension_v3(path& p, const path& new_extension) {
  replace_extension(p, extension_v3(p).size(), new_extension);
}

void replace_extension_v4(path& p, const path& new_extension) {
  replace_extension(p, find_extension_v4_size(p), new_extension);
}

void append_v3(path& p, const value_type* first, const value_type* last) {
  if (first == last) return;
  std::string& s = path_access::str(p);
  // An argument that points into the pathname could dangle once the string grows, so the bytes are
  // copied first. The copy lies outside s, and the call does not recurse again.
  if (lies_within(s, first)) {
    const std::string copy(first, last);
    return append_v3(p, copy.data(), copy.data() + copy.size());
  }
  // In v3 an absolute argument is joined on and replaces nothing: "a" and "/b" give "a/b".
  if (!is_separator(*first)) append_separator_if_needed(s);
  s.append(first, last);
}

void append_v4(path& p, const value_type* first, const value_type* last) {
  std::string& s = path_access::str(p);
  if (first == last) {
    // An empty argument ends the path with a separator, so "a" becomes "a/". "a/" and "//net" have
    // no v4 file name and stay unchanged.
    if (find_filename_v4_size(p) > 0) s += separator;
    return;
  }
  if (lies_within(s, first)) {
    const std::string copy(first, last);
    return append_v4(p, copy.data(), copy.data() + copy.size());
  }
  const size_type size = static_cast<size_type>(last - first);
  const root_parts root = parse_root(first, size);
  // An argument with a root directory replaces everything, as "/b" does to "a". Arguments inside s
  // were copied above, so assign does not read from the string it overwrites.
  if (has_root_directory(root, size)) {
    s.assign(first, last);
    return;
  }
  if (root.name_size > 0) {
    // A different root name also replaces everything: "//net/a" with "//other" becomes "//other".
    // With "//net" the rest is empty and the result is "//net/a/".
    if (parse_root(s).name_size != root.name_size || s.compare(0, root.name_size, first, root.name_size) != 0) {
      s.assign(first, last);
      return;
    }
    // The shared root name goes; the rest is appended as a relative argument. When nothing
    // follows it, that is the empty argument, which gives a bare root name no root directory.
    return append_v4(p, first + root.name_size, last);
  }
  append_separator_if_needed(s);
  s.append(first, last);
}

size_type append_separator_if_needed(path& p) {
  std::string& s = path_access::str(p);
  // A return of 0 means that nothing was added. It cannot be mistaken for a position, because a
  // separator is never added to an empty path.
  if (s.empty() || is_separator(s.back())) return 0;
  const size_type previous = s.size();
  s += separator;
  return previous;
}

void erase_redundant_separator(path& p, size_type pos) {
  std::string& s = path_access::str(p);
  // Takes the position that append_separator_if_needed returned, after more text was appended. If
  // "a" became "a/" (position 1) and then "a//b", the added separator goes and "a/b" remains; 0
  // leaves the path alone.
  if (pos != 0 && pos + 1 < s.size() && is_separator(s[pos + 1])) s.erase(pos, 1);
}

path lexically_normal_v3(const path& p) { return lexically_normal(p, true); }
path lexically_normal_v4(const path& p) { return lexically_normal(p, false); }

path generic_path_v3(const path& p) {
  const std::string& s = p.native();
  const size_type n = s.size();
  const root_parts root = parse_root(s);
  std::string result = normal_root(s, root);
  size_type pos = relative_path_start(s, root);
  // Reduces each run of separators to its first one, so "a//b/" becomes "a/b/". Reading s[pos - 1]
  // is in range: at position 0 the byte is no separator, or there would be a root, and the first
  // test already decides.
  for (; pos < n; ++pos)
    if (!is_separator(s[pos]) || !is_separator(s[pos - 1])) result += s[pos];
  return path(std::move(result));
}

path generic_path_v4(const path& p) { return generic_path_v3(p); }

int compare_v3(const path& left, const path& right) { return compare(left, right, &increment_v3); }
int compare_v4(const path& left, const path& right) { return compare(left, right, &increment_v4); }

int lex_compare_v3(path_detail::path_iterator first1, path_detail::path_iterator last1,
                   path_detail::path_iterator first2, path_detail::path_iterator last2) {
  return lex_compare(std::move(first1), last1, std::move(first2), last2, &increment_v3);
}

int lex_compare_v4(path_detail::path_iterator first1, path_detail::path_iterator last1,
                   path_detail::path_iterator first2, path_detail::path_iterator last2) {
  return lex_compare(std::move(first1), last1, std::move(first2), last2, &increment_v4);
}

void increment_v3(path_detail::path_iterator& it) { increment(it, true); }
void increment_v4(path_detail::path_iterator& it) { increment(it, false); }
void decrement_v3(path_detail::path_iterator& it) { decrement(it, true); }
void decrement_v4(path_detail::path_iterator& it) { decrement(it, false); }

}  // namespace path_algorithms

namespace {

const path dot_instance(".");
const path dot_dot_instance("..");

}  // namespace

// Hands out a reference to the one shared instance, so callers can keep references into it, as
// path::lexically_relative does with the ".." text.
const path& dot_path() { return dot_instance; }
const path& dot_dot_path() { return dot_dot_instance; }

}  // namespace detail
}  // namespace filesystem
}  // namespace quarn
