// One option as a parser found it, and the result of a parse.
#ifndef QUARN_PROGRAM_OPTIONS_OPTION_HPP
#define QUARN_PROGRAM_OPTIONS_OPTION_HPP

#include <quarn/program_options/visibility.hpp>

#include <string>
#include <vector>

namespace quarn {
namespace program_options {

class options_description;

template <class charT>
class basic_option {
 public:
  basic_option() = default;
  basic_option(const std::string& key, const std::vector<std::basic_string<charT>>& values)
      : string_key(key), value(values) {}

  // The option's name; empty for a positional token that no option takes.
  std::string string_key;
  // -1 for a named option, else the index of the positional token.
  int position_key = -1;
  std::vector<std::basic_string<charT>> value;
  // The tokens this option was made from, as the user wrote them.
  std::vector<std::basic_string<charT>> original_tokens;
  // The name matched no option and unregistered options were allowed.
  bool unregistered = false;
  bool case_insensitive = false;
};

using option = basic_option<char>;
using woption = basic_option<wchar_t>;

template <class charT>
class basic_parsed_options;

template <>
class QUARN_PROGRAM_OPTIONS_DECL basic_parsed_options<char> {
 public:
  explicit basic_parsed_options(const options_description* xdescription, int options_prefix = 0)
      : description(xdescription), m_options_prefix(options_prefix) {}

  std::vector<basic_option<char>> options;
  // The description the options were parsed against; may be null.
  const options_description* description;
  // The command-line style in which option names are shown in errors; 0 for files and the
  // environment.
  int m_options_prefix;
};

// A wide result keeps the narrow (UTF-8) result it was converted from: store() reads that.
template <>
class QUARN_PROGRAM_OPTIONS_DECL basic_parsed_options<wchar_t> {
 public:
  // Decodes the values and original tokens of every option from UTF-8.
  explicit basic_parsed_options(const basic_parsed_options<char>& po);

  std::vector<basic_option<wchar_t>> options;
  const options_description* description;
  basic_parsed_options<char> utf8_encoded_options;
  int m_options_prefix;
};

using parsed_options = basic_parsed_options<char>;
using wparsed_options = basic_parsed_options<wchar_t>;

}  // namespace program_options
}  // namespace quarn

#endif
