// A file-system path: a byte string with lexical decomposition, composition, comparison,
// normalisation and iteration. Nothing here touches the file system.
//
//   quarn::filesystem::path p("/usr/lib/libz.so.1");
//   p.parent_path();   // "/usr/lib"
//   p.stem();          // "libz.so"
//   p.extension();     // ".1"
//   p / "x";           // "/usr/lib/libz.so.1/x"
//   path("a/b/../c/").lexically_normal();   // "a/c/" (v4) or "a/c/." (v3)
//
// The separator is "/". The member functions follow the v4 semantics unless the application is
// built with QUARN_FILESYSTEM_VERSION=3 (see <quarn/filesystem/config.hpp>).
#ifndef QUARN_FILESYSTEM_PATH_HPP
#define QUARN_FILESYSTEM_PATH_HPP

#include <quarn/filesystem/config.hpp>
#include <quarn/system/error_code.hpp>

#include <cstddef>
#include <cwchar>
#include <iomanip>
#include <iosfwd>
#include <iterator>
#include <locale>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace quarn {
namespace filesystem {

// Holds a pathname as one string and answers questions about it by finding positions and lengths
// in that string on demand, with no cached parts. The inline members pick a v3 or v4 worker from
// detail::path_algorithms through detail::path_v3_selected, then cut the result out of the string
// or return the path the worker built. Iterators keep a pointer to their path and a copy of the
// current element, so the path must outlive them. Wide text passes through path_traits::convert on
// its way in and out, so its result depends on the locale that imbue installed.
class path;

namespace path_detail {
// Declared ahead because path names it as its iterator type, while its definition needs a complete
// path for the element it stores by value.
class path_iterator;
}

namespace detail {

// Grants the algorithms below access to a path's string.
struct path_access;

namespace path_algorithms {

using value_type = char;
using string_type = std::string;
using size_type = std::size_t;

// A part of a pathname: its position and its length in bytes.
struct substring {
  // Must not exceed the length of the path, even when size is 0: part() hands it to substr, which
  // throws std::out_of_range beyond the end.
  size_type pos;
  // Zero means the part is absent. Callers test this and not pos, since 0 is also a valid
  // position.
  size_type size;
};

// Counts bytes from the start of the string, so the caller takes substr(0, n); 0 yields an empty
// path.
QUARN_FILESYSTEM_DECL size_type find_root_name_size(const path& p);
QUARN_FILESYSTEM_DECL size_type find_root_path_size(const path& p);
QUARN_FILESYSTEM_DECL substring find_root_directory(const path& p);
QUARN_FILESYSTEM_DECL substring find_relative_path(const path& p);
// The parent is a prefix of the string: for "/usr/lib/libz.so.1" it is the first 8 bytes,
// "/usr/lib".
QUARN_FILESYSTEM_DECL size_type find_parent_path_size(const path& p);

QUARN_FILESYSTEM_DECL path filename_v3(const path& p);
// Counts bytes back from the end of the string and may not exceed p.size(), because filename()
// subtracts it from that unsigned size.
QUARN_FILESYSTEM_DECL size_type find_filename_v4_size(const path& p);
QUARN_FILESYSTEM_DECL path stem_v3(const path& p);
QUARN_FILESYSTEM_DECL path stem_v4(const path& p);
QUARN_FILESYSTEM_DECL path extension_v3(const path& p);
// Also a length from the end: 2 for "/usr/lib/libz.so.1", whose extension is ".1".
QUARN_FILESYSTEM_DECL size_type find_extension_v4_size(const path& p);

// The remove, replace and append workers change p in place, whereas the workers that take a const
// path leave it untouched.
QUARN_FILESYSTEM_DECL void remove_filename_v3(path& p);
QUARN_FILESYSTEM_DECL void remove_filename_v4(path& p);
QUARN_FILESYSTEM_DECL void replace_extension_v3(path& p, const path& new_extension);
QUARN_FILESYSTEM_DECL void replace_extension_v4(path& p, const path& new_extension);

// [first, last) may lie inside p's own string.
QUARN_FILESYSTEM_DECL void append_v3(path& p, const value_type* first, const value_type* last);
QUARN_FILESYSTEM_DECL void append_v4(path& p, const value_type* first, const value_type* last);
// Appends "/" unless p is empty or ends in one; returns the previous length, or 0 when nothing
// was appended.
QUARN_FILESYSTEM_DECL size_type append_separator_if_needed(path& p);
// Erases the character at pos when pos is not 0 and a "/" follows it.
QUARN_FILESYSTEM_DECL void erase_redundant_separator(path& p, size_type pos);

QUARN_FILESYSTEM_DECL path lexically_normal_v3(const path& p);
QUARN_FILESYSTEM_DECL path lexically_normal_v4(const path& p);
QUARN_FILESYSTEM_DECL path generic_path_v3(const path& p);
QUARN_FILESYSTEM_DECL path generic_path_v4(const path& p);

// Three-way result: the relational operators look at its sign alone, so the magnitude carries no
// meaning.
QUARN_FILESYSTEM_DECL int compare_v3(const path& left, const path& right);
QUARN_FILESYSTEM_DECL int compare_v4(const path& left, const path& right);
// The iterators are taken by value, so the caller's own iterators do not move during the
// comparison.
QUARN_FILESYSTEM_DECL int lex_compare_v3(path_detail::path_iterator first1,
                                         path_detail::path_iterator last1,
                                         path_detail::path_iterator first2,
                                         path_detail::path_iterator last2);
QUARN_FILESYSTEM_DECL int lex_compare_v4(path_detail::path_iterator first1,
                                         path_detail::path_iterator last1,
                                         path_detail::path_iterator first2,
                                         path_detail::path_iterator last2);

// A step has to update both the stored element and the position: dereferencing reads the first,
// while equality reads the second.
QUARN_FILESYSTEM_DECL void increment_v3(path_detail::path_iterator& it);
QUARN_FILESYSTEM_DECL void increment_v4(path_detail::path_iterator& it);
QUARN_FILESYSTEM_DECL void decrement_v3(path_detail::path_iterator& it);
QUARN_FILESYSTEM_DECL void decrement_v4(path_detail::path_iterator& it);

}  // namespace path_algorithms

// The process-wide paths "." and "..".
QUARN_FILESYSTEM_DECL const path& dot_path();
QUARN_FILESYSTEM_DECL const path& dot_dot_path();

}  // namespace detail

// The category of conversion failures: the values are the std::codecvt_base results.
QUARN_FILESYSTEM_DECL const system::error_category& codecvt_error_category() noexcept;

namespace path_traits {

using codecvt_type = std::codecvt<wchar_t, char, std::mbstate_t>;

// Appends the converted range to `to`; a null facet means path::codecvt(). A conversion that
// does not end in "ok" throws quarn::system::system_error with a codecvt_error_category() code.
QUARN_FILESYSTEM_DECL void convert(const char* first, const char* last, std::wstring& to,
                                   const codecvt_type* cvt = nullptr);
// Since the output is appended, a caller that wants just the converted text must pass an empty
// string, as the path constructors do with their fresh pathname_.
QUARN_FILESYSTEM_DECL void convert(const wchar_t* first, const wchar_t* last, std::string& to,
                                   const codecvt_type* cvt = nullptr);

// True for iterators over exactly char, const char* included. For const wchar_t* it is false,
// which removes the narrow range templates and leaves a pair of wide pointers to the converting
// constructor.
template <class T>
struct is_narrow_char_iterator
    : std::is_same<typename std::iterator_traits<T>::value_type, char> {};

}  // namespace path_traits

// A value type whose copies share nothing. Text is kept as given, without normalising, and the
// decomposition members return new paths rather than views, so their results stay valid after this
// path changes or dies.
class QUARN_FILESYSTEM_DECL path {
 public:
  using value_type = char;
  using string_type = std::string;
  using size_type = std::size_t;
  using codecvt_type = path_traits::codecvt_type;
  using iterator = path_detail::path_iterator;
  using const_iterator = iterator;

  static constexpr value_type separator = '/';
  static constexpr value_type preferred_separator = '/';
  static constexpr value_type dot = '.';

  path() noexcept = default;
  path(const path&) = default;
  // Being noexcept lets containers such as std::vector move paths instead of copying them when
  // they grow.
  path(path&&) noexcept = default;
  path& operator=(const path&) = default;
  path& operator=(path&&) noexcept = default;
  ~path() = default;

  // Implicit, so a literal can be passed wherever a path is expected, as in the default model of
  // unique_path. The pointer must not be null, and the text ends at the first NUL.
  path(const value_type* s) : pathname_(s) {}
  path(const string_type& s) : pathname_(s) {}
  // Takes over the string's buffer, which makes wrapping a temporary such as a substr result
  // cheap.
  path(string_type&& s) noexcept : pathname_(std::move(s)) {}
  // The view need not be NUL-terminated. A NUL inside it is kept and counted by size(), but
  // readers of c_str() stop there.
  path(std::string_view s) : pathname_(s) {}
  template <class InputIt,
            class = std::enable_if_t<path_traits::is_narrow_char_iterator<InputIt>::value>>
  path(InputIt first, InputIt last) : pathname_(first, last) {}
  // Wide text is converted with path::codecvt(), or with the facet given.
  path(const wchar_t* s) { path_traits::convert(s, s + std::wcslen(s), pathname_); }
  // Passes the stored length instead of searching for a terminator, so embedded NULs reach the
  // converter too.
  path(const std::wstring& s) { path_traits::convert(s.data(), s.data() + s.size(), pathname_); }
  path(const std::wstring& s, const codecvt_type& cvt) {
    path_traits::convert(s.data(), s.data() + s.size(), pathname_, &cvt);
  }
  path(const wchar_t* first, const wchar_t* last) {
    path_traits::convert(first, last, pathname_);
  }

  path& operator=(const value_type* s) { pathname_ = s; return *this; }
  path& operator=(const string_type& s) { pathname_ = s; return *this; }
  path& operator=(string_type&& s) noexcept { pathname_ = std::move(s); return *this; }
  path& operator=(std::string_view s) { pathname_ = s; return *this; }
  // Converts into a temporary path first and then moves it in, so a conversion that throws leaves
  // this path as it was.
  path& operator=(const std::wstring& s) { return *this = path(s); }
  path& operator=(const wchar_t* s) { return *this = path(s); }
  path& assign(const path& p) { return *this = p; }
  // The parameter has a name and is therefore an lvalue; without std::move the copying assignment
  // would be chosen.
  path& assign(string_type&& s) noexcept { return *this = std::move(s); }
  template <class InputIt,
            class = std::enable_if_t<path_traits::is_narrow_char_iterator<InputIt>::value>>
  path& assign(InputIt first, InputIt last) {
    pathname_.assign(first, last);
    return *this;
  }

  // Concatenation: plain string append, no separator logic.
  path& operator+=(const path& p) { pathname_ += p.pathname_; return *this; }
  // path("lib") += ".so" gives "lib.so", where /= would put a separator in between and give
  // "lib/.so".
  path& operator+=(const string_type& s) { pathname_ += s; return *this; }
  path& operator+=(std::string_view s) { pathname_ += s; return *this; }
  path& operator+=(const value_type* s) { pathname_ += s; return *this; }
  path& operator+=(value_type c) { pathname_ += c; return *this; }
  // The conversion finishes in a temporary before anything is appended, so a failure cannot leave
  // half of the text behind.
  path& operator+=(const std::wstring& s) { return *this += path(s); }
  template <class Source>
  path& concat(const Source& s) { return *this += s; }
  template <class InputIt,
            class = std::enable_if_t<path_traits::is_narrow_char_iterator<InputIt>::value>>
  path& concat(InputIt first, InputIt last) {
    pathname_.append(first, last);
    return *this;
  }

  // Append: joins with a separator where needed; see the v3/v4 table in the README for
  // how an absolute argument is treated.
  QUARN_FILESYSTEM_GENERATION_DEPENDENT
  path& operator/=(const path& p) { return append_range(p.pathname_.data(), p.pathname_.size()); }
  // Measures up to the terminating NUL, so s must not be null.
  QUARN_FILESYSTEM_GENERATION_DEPENDENT
  path& operator/=(const value_type* s) { return append_range(s, std::char_traits<char>::length(s)); }
  QUARN_FILESYSTEM_GENERATION_DEPENDENT
  path& operator/=(const string_type& s) { return append_range(s.data(), s.size()); }
  QUARN_FILESYSTEM_GENERATION_DEPENDENT
  path& operator/=(std::string_view s) { return append_range(s.data(), s.size()); }
  QUARN_FILESYSTEM_GENERATION_DEPENDENT
  path& operator/=(const std::wstring& s) { return *this /= path(s); }
  template <class Source>
  QUARN_FILESYSTEM_GENERATION_DEPENDENT path& append(const Source& s) { return *this /= s; }
  template <class InputIt,
            class = std::enable_if_t<path_traits::is_narrow_char_iterator<InputIt>::value>>
  QUARN_FILESYSTEM_GENERATION_DEPENDENT path& append(InputIt first, InputIt last) {
    // The workers need one contiguous char range, while InputIt may be a list iterator or a
    // single-pass stream iterator, so the text is gathered first.
    const string_type s(first, last);
    return append_range(s.data(), s.size());
  }

  void clear() noexcept { pathname_.clear(); }
  // Does nothing because separator and preferred_separator are the same character; it keeps the
  // standard interface.
  path& make_preferred() { return *this; }
  QUARN_FILESYSTEM_GENERATION_DEPENDENT path& remove_filename();
  // The parent path: the file name and the separators before it go (the v3 remove_filename).
  path& remove_filename_and_trailing_separators();
  path& remove_trailing_separator();
  path& replace_filename(const path& replacement);
  QUARN_FILESYSTEM_GENERATION_DEPENDENT path& replace_extension(const path& new_extension = path());
  // Iterators stay tied to the path object and not to its text, so after a swap those taken
  // earlier no longer match the string they were made from.
  void swap(path& other) noexcept { pathname_.swap(other.pathname_); }

  const string_type& native() const noexcept { return pathname_; }
  // Valid until this path is next modified or destroyed, like the pointer from
  // std::string::c_str().
  const value_type* c_str() const noexcept { return pathname_.c_str(); }
  size_type size() const noexcept { return pathname_.size(); }
  // Returns a copy; native() and string() give a reference to the same text without one.
  operator string_type() const { return pathname_; }
  const std::string& string() const noexcept { return pathname_; }
  std::wstring wstring() const {
    // Starts empty because convert appends. If the conversion throws, the partial text is
    // discarded with this local.
    std::wstring to;
    path_traits::convert(pathname_.data(), pathname_.data() + pathname_.size(), to);
    return to;
  }
  std::wstring wstring(const codecvt_type& cvt) const {
    std::wstring to;
    path_traits::convert(pathname_.data(), pathname_.data() + pathname_.size(), to, &cvt);
    return to;
  }
  QUARN_FILESYSTEM_GENERATION_DEPENDENT path generic_path() const {
    return detail::path_v3_selected ? detail::path_algorithms::generic_path_v3(*this)
                                    : detail::path_algorithms::generic_path_v4(*this);
  }
  // The string is moved out of the temporary path, so this costs no copy beyond the one
  // generic_path() makes.
  QUARN_FILESYSTEM_GENERATION_DEPENDENT
  std::string generic_string() const { return generic_path().pathname_; }
  QUARN_FILESYSTEM_GENERATION_DEPENDENT
  std::wstring generic_wstring() const { return generic_path().wstring(); }

  QUARN_FILESYSTEM_GENERATION_DEPENDENT int compare(const path& p) const {
    return detail::path_v3_selected ? detail::path_algorithms::compare_v3(*this, p)
                                    : detail::path_algorithms::compare_v4(*this, p);
  }
  // Goes through a path so that the text is compared element by element and not byte by byte.
  QUARN_FILESYSTEM_GENERATION_DEPENDENT
  int compare(const string_type& s) const { return compare(path(s)); }
  QUARN_FILESYSTEM_GENERATION_DEPENDENT
  int compare(const value_type* s) const { return compare(path(s)); }

  path root_name() const {
    return path(pathname_.substr(0, detail::path_algorithms::find_root_name_size(*this)));
  }
  path root_directory() const { return part(detail::path_algorithms::find_root_directory(*this)); }
  path root_path() const {
    return path(pathname_.substr(0, detail::path_algorithms::find_root_path_size(*this)));
  }
  path relative_path() const { return part(detail::path_algorithms::find_relative_path(*this)); }
  // Cuts a prefix of the stored string, so the parent keeps the original spelling, doubled
  // separators included.
  path parent_path() const {
    return path(pathname_.substr(0, detail::path_algorithms::find_parent_path_size(*this)));
  }
  QUARN_FILESYSTEM_GENERATION_DEPENDENT path filename() const {
    if (detail::path_v3_selected) return detail::path_algorithms::filename_v3(*this);
    const size_type size = detail::path_algorithms::find_filename_v4_size(*this);
    // For "/usr/lib/libz.so.1" the length is 18 and the name 9, so the cut starts at 9 and gives
    // "libz.so.1". With size 0 it starts at the end, which substr accepts, and the result is
    // empty.
    return path(pathname_.substr(pathname_.size() - size));
  }
  QUARN_FILESYSTEM_GENERATION_DEPENDENT path stem() const {
    return detail::path_v3_selected ? detail::path_algorithms::stem_v3(*this)
                                    : detail::path_algorithms::stem_v4(*this);
  }
  QUARN_FILESYSTEM_GENERATION_DEPENDENT path extension() const {
    if (detail::path_v3_selected) return detail::path_algorithms::extension_v3(*this);
    const size_type size = detail::path_algorithms::find_extension_v4_size(*this);
    // With a length of 18 and an extension of 2 bytes, the cut starts at 16 and gives ".1".
    return path(pathname_.substr(pathname_.size() - size));
  }

  bool empty() const noexcept { return pathname_.empty(); }
  bool has_root_name() const { return detail::path_algorithms::find_root_name_size(*this) > 0; }
  // Tests the size because the position cannot tell: in "/usr" the root directory lies at position
  // 0.
  bool has_root_directory() const {
    return detail::path_algorithms::find_root_directory(*this).size > 0;
  }
  bool has_root_path() const { return detail::path_algorithms::find_root_path_size(*this) > 0; }
  bool has_relative_path() const {
    return detail::path_algorithms::find_relative_path(*this).size > 0;
  }
  bool has_parent_path() const {
    return detail::path_algorithms::find_parent_path_size(*this) > 0;
  }
  // The v3 worker returns a whole path, so the name has to be built before it can be tested; v4
  // compares a length and allocates nothing.
  QUARN_FILESYSTEM_GENERATION_DEPENDENT bool has_filename() const {
    return detail::path_v3_selected ? !filename().empty()
                                    : detail::path_algorithms::find_filename_v4_size(*this) > 0;
  }
  QUARN_FILESYSTEM_GENERATION_DEPENDENT bool has_stem() const { return !stem().empty(); }
  QUARN_FILESYSTEM_GENERATION_DEPENDENT bool has_extension() const { return !extension().empty(); }
  // Depends on the root directory alone: a root name without one is still relative, and so is the
  // empty path.
  bool is_absolute() const { return has_root_directory(); }
  bool is_relative() const { return !is_absolute(); }

  QUARN_FILESYSTEM_GENERATION_DEPENDENT path lexically_normal() const {
    return detail::path_v3_selected ? detail::path_algorithms::lexically_normal_v3(*this)
                                    : detail::path_algorithms::lexically_normal_v4(*this);
  }
  // This path relative to base, lexically; empty when there is no such path.
  path lexically_relative(const path& base) const;
  // lexically_relative, or this path itself when that is empty.
  path lexically_proximate(const path& base) const {
    path relative = lexically_relative(base);
    return relative.empty() ? *this : relative;
  }

  // The iterator refers back to this object, so do not keep one taken from a temporary, as in
  // p.parent_path().begin().
  iterator begin() const;
  iterator end() const;

  // The facet that converts between wide and narrow paths: that of the locale installed with
  // imbue, or of the environment's locale when none was installed.
  static const codecvt_type& codecvt();
  // Installs loc for conversions and returns the locale installed before.
  static std::locale imbue(const std::locale& loc);

 private:
  friend struct detail::path_access;

  // The one route by which the /= and append overloads reach the workers. In p /= p the range is
  // p's own buffer, so pathname_ must not change before the worker is called. A member that
  // depends on path_v3_selected, directly or through another member, carries the generation mark,
  // as here.
  QUARN_FILESYSTEM_GENERATION_DEPENDENT path& append_range(const value_type* s, size_type n) {
    if (detail::path_v3_selected)
      detail::path_algorithms::append_v3(*this, s, s + n);
    else
      detail::path_algorithms::append_v4(*this, s, s + n);
    return *this;
  }
  // Turns a worker's position and length into a path of its own; a size of 0 gives an empty path.
  path part(detail::path_algorithms::substring s) const {
    return path(pathname_.substr(s.pos, s.size));
  }

  // The whole state of a path. "a//b" and "a/b" differ here and in native(), yet compare equal
  // because comparison goes by elements.
  string_type pathname_;
};

namespace path_detail {

// Bidirectional iterator over the elements of a path: the root name, the root directory "/",
// each name, and, for a trailing separator, "." (v3) or an empty element (v4).
class QUARN_FILESYSTEM_DECL path_iterator {
 public:
  using iterator_category = std::bidirectional_iterator_tag;
  using value_type = path;
  using difference_type = std::ptrdiff_t;
  using pointer = const path*;
  using reference = const path&;

  // Refers to no path and holds an empty element; two default-constructed iterators compare equal.
  path_iterator() = default;

  // The reference points into the iterator itself, so it changes with the next step and dies with
  // the iterator. Copy the element to keep it longer.
  reference operator*() const noexcept { return element_; }
  pointer operator->() const noexcept { return &element_; }

  QUARN_FILESYSTEM_GENERATION_DEPENDENT path_iterator& operator++() {
    if (detail::path_v3_selected)
      detail::path_algorithms::increment_v3(*this);
    else
      detail::path_algorithms::increment_v4(*this);
    return *this;
  }
  QUARN_FILESYSTEM_GENERATION_DEPENDENT path_iterator operator++(int) {
    // Copies the element's string along with the position, so the prefix form is cheaper in loops.
    path_iterator previous = *this;
    ++*this;
    return previous;
  }
  QUARN_FILESYSTEM_GENERATION_DEPENDENT path_iterator& operator--() {
    if (detail::path_v3_selected)
      detail::path_algorithms::decrement_v3(*this);
    else
      detail::path_algorithms::decrement_v4(*this);
    return *this;
  }
  QUARN_FILESYSTEM_GENERATION_DEPENDENT path_iterator operator--(int) {
    path_iterator previous = *this;
    --*this;
    return previous;
  }

  // Compares the identity of the path and not its text: iterators into two equal but separate
  // paths never match. The element is left out because path and position already determine it.
  friend bool operator==(const path_iterator& a, const path_iterator& b) noexcept {
    return a.path_ptr_ == b.path_ptr_ && a.pos_ == b.pos_;
  }
  friend bool operator!=(const path_iterator& a, const path_iterator& b) noexcept {
    return !(a == b);
  }

 private:
  friend class quarn::filesystem::path;
  friend struct quarn::filesystem::detail::path_access;

  // Stored rather than viewed because an element need not occur in the path's text: v3 yields "."
  // for the trailing separator of "a/".
  path element_;
  // Not owned; null in a default-constructed iterator.
  const path* path_ptr_ = nullptr;
  std::size_t pos_ = 0;
};

}  // namespace path_detail

// The generation mark stands on the declaration inside the class, so it is not repeated here.
inline path& path::remove_filename() {
  if (detail::path_v3_selected)
    detail::path_algorithms::remove_filename_v3(*this);
  else
    detail::path_algorithms::remove_filename_v4(*this);
  return *this;
}

inline path& path::replace_extension(const path& new_extension) {
  if (detail::path_v3_selected)
    detail::path_algorithms::replace_extension_v3(*this, new_extension);
  else
    detail::path_algorithms::replace_extension_v4(*this, new_extension);
  return *this;
}

inline void swap(path& a, path& b) noexcept { a.swap(b); }

QUARN_FILESYSTEM_GENERATION_DEPENDENT inline path operator/(const path& a, const path& b) {
  path result(a);
  result /= b;
  return result;
}
// Reuses the left operand's buffer. In a / b / c the first step makes a copy and the second
// appends to that temporary instead of copying again.
QUARN_FILESYSTEM_GENERATION_DEPENDENT inline path operator/(path&& a, const path& b) {
  a /= b;
  // A named rvalue reference is an lvalue, so std::move is what makes this a move. Returning by
  // value keeps the result independent of the temporary's lifetime.
  return std::move(a);
}

// Comparison is element by element: "a/b" equals "a//b", "a/b" and "a/b/" differ.
QUARN_FILESYSTEM_GENERATION_DEPENDENT
inline bool operator==(const path& a, const path& b) { return a.compare(b) == 0; }
QUARN_FILESYSTEM_GENERATION_DEPENDENT
inline bool operator!=(const path& a, const path& b) { return a.compare(b) != 0; }
// Orders by the same comparison as ==, so in a std::map or std::set "a//b" and "a/b" are one key.
QUARN_FILESYSTEM_GENERATION_DEPENDENT
inline bool operator<(const path& a, const path& b) { return a.compare(b) < 0; }
QUARN_FILESYSTEM_GENERATION_DEPENDENT
inline bool operator<=(const path& a, const path& b) { return a.compare(b) <= 0; }
QUARN_FILESYSTEM_GENERATION_DEPENDENT
inline bool operator>(const path& a, const path& b) { return a.compare(b) > 0; }
QUARN_FILESYSTEM_GENERATION_DEPENDENT
inline bool operator>=(const path& a, const path& b) { return a.compare(b) >= 0; }

// Written and read quoted, like the standard library's paths.
template <class Traits>
std::basic_ostream<char, Traits>& operator<<(std::basic_ostream<char, Traits>& os, const path& p) {
  // The quotes keep a path with spaces together: a b is written as "a b", and embedded quotes and
  // backslashes are escaped, so the operator below can read it back.
  return os << std::quoted(p.string());
}
template <class Traits>
std::basic_istream<char, Traits>& operator>>(std::basic_istream<char, Traits>& is, path& p) {
  // Text that does not start with a quote is read as an ordinary word, up to the next white space.
  std::string s;
  is >> std::quoted(s);
  // Runs whatever the state of the stream, so after a failed read p holds what was extracted,
  // possibly nothing. Test the stream before using p.
  p = std::move(s);
  return is;
}

// Checks of a single name (not a path) against portability rules.
QUARN_FILESYSTEM_DECL bool portable_posix_name(const std::string& name);
QUARN_FILESYSTEM_DECL bool windows_name(const std::string& name);
QUARN_FILESYSTEM_DECL bool portable_name(const std::string& name);
QUARN_FILESYSTEM_DECL bool portable_directory_name(const std::string& name);
QUARN_FILESYSTEM_DECL bool portable_file_name(const std::string& name);
QUARN_FILESYSTEM_DECL bool native(const std::string& name);

}  // namespace filesystem
}  // namespace quarn

#endif
