// The configuration-file reader: an input iterator over the options of a stream.
//
// Syntax, one item a line: "name = value", "[section]" (later names become "section.name"),
// "#" starts a comment, blank lines are skipped. Names must be allowed (a name ending in "*"
// allows every name that begins with the rest) unless unregistered names are allowed.
#ifndef QUARN_PROGRAM_OPTIONS_DETAIL_CONFIG_FILE_HPP
#define QUARN_PROGRAM_OPTIONS_DETAIL_CONFIG_FILE_HPP

#include <quarn/program_options/option.hpp>
#include <quarn/program_options/visibility.hpp>
#include <quarn/shared_ptr.hpp>

#include <cstddef>
#include <istream>
#include <iterator>
#include <set>
#include <string>

namespace quarn {
namespace program_options {
namespace detail {

class QUARN_PROGRAM_OPTIONS_DECL common_config_file_iterator {
 public:
  using iterator_category = std::input_iterator_tag;
  using value_type = option;
  using difference_type = std::ptrdiff_t;
  using pointer = const option*;
  using reference = const option&;

  // The end of input.
  common_config_file_iterator() = default;
  // Throws error when two wildcard names would claim the same names ("a.*" and "a.b*").
  common_config_file_iterator(const std::set<std::string>& allowed_options,
                              bool allow_unregistered);
  virtual ~common_config_file_iterator() = default;

  const option& operator*() const { return m_value; }
  const option* operator->() const { return &m_value; }
  common_config_file_iterator& operator++() {
    get();
    return *this;
  }
  // Iterators compare equal when both are at the end of their input.
  friend bool operator==(const common_config_file_iterator& a,
                         const common_config_file_iterator& b) {
    return a.m_at_end && b.m_at_end;
  }
  friend bool operator!=(const common_config_file_iterator& a,
                         const common_config_file_iterator& b) {
    return !(a == b);
  }

  // Reads the next option, or reaches the end of input.
  void get();

 protected:
  // The next line of input, narrow (UTF-8 for wide streams); false at the end.
  virtual bool next_line(std::string&) { return false; }
  void add_option(const char* name);
  bool allowed_option(const std::string& name) const;

 private:
  bool m_at_end = true;
  option m_value;
  std::set<std::string> allowed_options;
  // For each wildcard name "p*", p.
  std::set<std::string> allowed_prefixes;
  // "section." after a [section] line.
  std::string m_prefix;
  bool m_allow_unregistered = false;
};

template <class charT>
class QUARN_PROGRAM_OPTIONS_DECL basic_config_file_iterator : public common_config_file_iterator {
 public:
  basic_config_file_iterator() = default;
  // Reads the first option at once. The caller keeps the stream alive while iterating.
  basic_config_file_iterator(std::basic_istream<charT>& is,
                             const std::set<std::string>& allowed_options,
                             bool allow_unregistered = false);

 private:
  bool next_line(std::string& s) override;

  shared_ptr<std::basic_istream<charT>> is;
};

}  // namespace detail
}  // namespace program_options
}  // namespace quarn

#endif
