// The exported members of path: iteration, the filename edits that every generation shares,
// and lexical relative paths (which always follow the v4 element rules).
#include "path_access.hpp"

namespace quarn {
namespace filesystem {

namespace algo = detail::path_algorithms;
using detail::path_access;

// Only the first element is worked out here; the increment functions derive the rest from the
// position. "//net/a" starts with "//net", "/a" with "/", and "a/b" with "a".
path::iterator path::begin() const {
  iterator it;
  path_access::owner(it) = this;
  path_access::pos(it) = 0;
  const std::string& s = pathname_;
  // For an empty path, position 0 is also the size, which is the position that end() uses.
  if (s.empty()) return it;
  std::string& element = path_access::str(path_access::element(it));
  const size_type root_name_size = algo::find_root_name_size(*this);
  if (root_name_size > 0)
    element = s.substr(0, root_name_size);
  else if (s[0] == separator)
    element = std::string(1, separator);
  else
    element = s.substr(0, s.find(separator));
  return it;
}

path::iterator path::end() const {
  iterator it;
  path_access::owner(it) = this;
  path_access::pos(it) = pathname_.size();
  return it;
}

path& path::remove_filename_and_trailing_separators() {
  // Cuts to the v3 parent: "a/b//c" becomes "a/b", and "a/b/" also becomes "a/b".
  algo::remove_filename_v3(*this);
  return *this;
}

path& path::remove_trailing_separator() {
  // Takes off one separator at most, so "a//" becomes "a/" and "/" becomes empty.
  if (!pathname_.empty() && pathname_.back() == separator) pathname_.pop_back();
  return *this;
}

path& path::replace_filename(const path& replacement) {
  // The v4 removal keeps the separator, so "a/b.txt" with "c" goes through "a/" to "a/c". A
  // replacement with a root directory takes the place of the whole path.
  algo::remove_filename_v4(*this);
  algo::append_v4(*this, replacement.pathname_.data(),
                  replacement.pathname_.data() + replacement.pathname_.size());
  return *this;
}

path path::lexically_relative(const path& base) const {
  const iterator this_begin = begin(), this_end = end();
  const iterator base_begin = base.begin(), base_end = base.end();
  iterator a = this_begin, b = base_begin;
  while (a != this_end && b != base_end && a->native() == b->native()) {
    algo::increment_v4(a);
    algo::increment_v4(b);
  }
  // Tested before the next case, so two empty paths give an empty result rather than ".".
  if (a == this_begin && b == base_begin) return path();
  if (a == this_end && b == base_end) return detail::dot_path();

  // Counts the levels to climb out of the rest of base. For "a/b" against "a/c/d" the shared "a"
  // is skipped, count is 2, and the result is "../../b".
  std::ptrdiff_t count = 0;
  for (; b != base_end; algo::increment_v4(b)) {
    const std::string& element = b->native();
    if (element == "..")
      --count;
    else if (!element.empty() && element != ".")
      ++count;
  }
  // The rest of base climbs above the shared part, into a directory whose name is not known.
  if (count < 0) return path();
  if (count == 0 && (a == this_end || a->empty())) return detail::dot_path();

  path result;
  const std::string& dot_dot = detail::dot_dot_path().native();
  for (; count > 0; --count) algo::append_v4(result, dot_dot.data(), dot_dot.data() + 2);
  // A trailing empty element makes append_v4 add a separator, so "a/b/" relative to "a" is "b/".
  for (; a != this_end; algo::increment_v4(a)) {
    const std::string& element = a->native();
    algo::append_v4(result, element.data(), element.data() + element.size());
  }
  return result;
}

}  // namespace filesystem
}  // namespace quarn
