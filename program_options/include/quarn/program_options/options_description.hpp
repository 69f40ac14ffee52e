// The options an application accepts, and their help text.
//
//   options_description desc("Allowed options");
//   desc.add_options()
//     ("help,h", "print this help")
//     ("level,l", value<int>()->default_value(3), "compression level");
//   std::cout << desc;
//
// prints
//
//   Allowed options:
//     -h [ --help ]          print this help
//     -l [ --level ] arg (=3) compression level
#ifndef QUARN_PROGRAM_OPTIONS_OPTIONS_DESCRIPTION_HPP
#define QUARN_PROGRAM_OPTIONS_OPTIONS_DESCRIPTION_HPP

#include <quarn/program_options/value_semantic.hpp>
#include <quarn/program_options/visibility.hpp>
#include <quarn/shared_ptr.hpp>

#include <cstddef>
#include <iosfwd>
#include <string>
#include <utility>
#include <vector>

namespace quarn {
namespace program_options {

// One option: its names, its help text and its value semantic.
class QUARN_PROGRAM_OPTIONS_DECL option_description {
 public:
  enum match_result { match_none, match_exact, match_partial };

  option_description() = default;
  // names as in set_names; the description takes ownership of s.
  option_description(const char* names, const value_semantic* s);
  option_description(const char* names, const value_semantic* s, const char* description);
  virtual ~option_description() = default;

  // Splits "help,h" into the long name "help" and the short name "-h". Every piece but a
  // final one-character piece is a long name: "in,input" gives two long names, ",v" only the
  // short name, "v" the long name v. A long name ending in "*" matches every name it begins.
  option_description& set_names(const char* names);

  // How option (a name without dashes, or a short name like "-x") matches: exactly, as an
  // abbreviation (when partial is set) or through a wildcard. The any-case flags compare
  // ASCII letters without case.
  match_result match(const std::string& option, bool partial, bool long_any_case,
                     bool short_any_case) const;

  // The name the option's values are stored under: the first long name, the short name when
  // there is none, or the typed name itself for a wildcard.
  const std::string& key(const std::string& option) const;

  // The option as typed in a style (allow_long: "--help", allow_dash_for_short: "-h", ...).
  std::string canonical_display_name(int canonical_option_style = 0) const;

  const std::string& long_name() const;
  // The long names in the order written; (nullptr, 0) when there are none.
  std::pair<const std::string*, std::size_t> long_names() const;
  const std::string& description() const { return m_description; }
  shared_ptr<const value_semantic> semantic() const { return m_value_semantic; }

  // The two halves of the option's help column: "-h [ --help ]" and "arg (=3)".
  std::string format_name() const;
  std::string format_parameter() const;

 private:
  std::string m_short_name;
  std::vector<std::string> m_long_names;
  std::string m_description;
  shared_ptr<const value_semantic> m_value_semantic;
};

class options_description;

// Adds options through a chain of calls: desc.add_options()("a", "...")("b", value<int>()).
class QUARN_PROGRAM_OPTIONS_DECL options_description_easy_init {
 public:
  explicit options_description_easy_init(options_description* owner) : owner(owner) {}

  // An option without argument.
  options_description_easy_init& operator()(const char* name, const char* description);
  options_description_easy_init& operator()(const char* name, const value_semantic* s);
  options_description_easy_init& operator()(const char* name, const value_semantic* s,
                                            const char* description);

 private:
  options_description* owner;
};

class QUARN_PROGRAM_OPTIONS_DECL options_description {
 public:
  static const unsigned m_default_line_length;

  explicit options_description(unsigned line_length = m_default_line_length,
                               unsigned min_description_length = m_default_line_length / 2);
  explicit options_description(const std::string& caption,
                               unsigned line_length = m_default_line_length,
                               unsigned min_description_length = m_default_line_length / 2);

  options_description& add(shared_ptr<option_description> desc);
  // Adds a copy of desc as a group: its options become options of this description and
  // its help is printed as a section of its own.
  options_description& add(const options_description& desc);
  options_description_easy_init add_options();

  // The option that name matches, or unknown_option; ambiguous_option when more than one
  // exact match, or no exact and several abbreviations, match.
  const option_description& find(const std::string& name, bool approx,
                                 bool long_ignore_case = false,
                                 bool short_ignore_case = false) const;
  const option_description* find_nothrow(const std::string& name, bool approx,
                                         bool long_ignore_case = false,
                                         bool short_ignore_case = false) const;

  const std::vector<shared_ptr<option_description>>& options() const { return m_options; }

  // Writes the help text; width 0 computes the first column from the options.
  void print(std::ostream& os, unsigned width = 0) const;
  unsigned get_option_column_width() const;

 private:
  std::string m_caption;
  unsigned m_line_length;
  unsigned m_min_description_length;
  std::vector<shared_ptr<option_description>> m_options;
  // Parallel to m_options: true where the option came from an added group.
  std::vector<bool> belong_to_group;
  std::vector<shared_ptr<options_description>> groups;
};

QUARN_PROGRAM_OPTIONS_DECL std::ostream& operator<<(std::ostream& os,
                                                    const options_description& desc);

}  // namespace program_options
}  // namespace quarn

#endif
