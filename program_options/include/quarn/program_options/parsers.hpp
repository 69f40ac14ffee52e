// The parsers: command line, configuration files and the environment. Each returns parsed
// options for store().
//
//   auto parsed = command_line_parser(argc, argv)
//                     .options(desc).positional(pos).allow_unregistered().run();
//   store(parsed, vm);
//   store(parse_config_file<char>("app.conf", desc), vm);
//   store(parse_environment(desc, "APP_"), vm);   // APP_LOG_LEVEL -> log_level
#ifndef QUARN_PROGRAM_OPTIONS_PARSERS_HPP
#define QUARN_PROGRAM_OPTIONS_PARSERS_HPP

#include <quarn/escaped_list_error.hpp>
#include <quarn/function.hpp>
#include <quarn/program_options/cmdline.hpp>
#include <quarn/program_options/detail/cmdline.hpp>
#include <quarn/program_options/detail/convert.hpp>
#include <quarn/program_options/option.hpp>
#include <quarn/program_options/options_description.hpp>
#include <quarn/program_options/positional_options.hpp>
#include <quarn/program_options/visibility.hpp>

#include <istream>
#include <string>
#include <utility>
#include <vector>

namespace quarn {
namespace program_options {

namespace detail {

template <class charT>
std::vector<std::string> to_internal(const std::vector<std::basic_string<charT>>& args) {
  std::vector<std::string> result;
  result.reserve(args.size());
  for (const std::basic_string<charT>& arg : args) result.push_back(program_options::to_internal(arg));
  return result;
}

template <class charT>
std::vector<std::basic_string<charT>> make_args(int argc, const charT* const argv[]) {
  std::vector<std::basic_string<charT>> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  return args;
}

}  // namespace detail

// Builds and runs a command-line parse. Wide arguments are parsed as UTF-8 and the result is
// converted back.
template <class charT>
class basic_command_line_parser : private detail::cmdline {
 public:
  explicit basic_command_line_parser(const std::vector<std::basic_string<charT>>& args)
      : detail::cmdline(detail::to_internal(args)) {}
  // argv[1] to argv[argc - 1].
  basic_command_line_parser(int argc, const charT* const argv[])
      : basic_command_line_parser(detail::make_args(argc, argv)) {}

  basic_command_line_parser& options(const options_description& desc) {
    set_options_description(desc);
    m_desc = &desc;
    return *this;
  }
  basic_command_line_parser& positional(const positional_options_description& desc) {
    set_positional_options(desc);
    m_positional_set = true;
    return *this;
  }
  // A combination of command_line_style bits; 0 is standard_style.
  basic_command_line_parser& style(int xstyle) {
    detail::cmdline::style(xstyle);
    return *this;
  }
  // Unknown options are returned marked unregistered instead of raising unknown_option, and
  // positional arguments are returned even without a positional description, for
  // collect_unrecognized to hand on.
  basic_command_line_parser& allow_unregistered() {
    detail::cmdline::allow_unregistered();
    m_unregistered_allowed = true;
    return *this;
  }
  // Tried on every argument before the built-in forms.
  basic_command_line_parser& extra_parser(ext_parser ext) {
    set_additional_parser(std::move(ext));
    return *this;
  }
  basic_command_line_parser& extra_style_parser(style_parser s) {
    detail::cmdline::extra_style_parser(std::move(s));
    return *this;
  }

  // Without a positional description (and without allow_unregistered()) a positional argument
  // is too many: store() would drop it unseen.
  basic_parsed_options<charT> run() {
    if (!m_positional_set && !m_unregistered_allowed) set_positional_options(m_no_positional);
    basic_parsed_options<char> result(m_desc, get_canonical_option_prefix());
    result.options = detail::cmdline::run();
    return basic_parsed_options<charT>(result);
  }

 private:
  const options_description* m_desc = nullptr;
  bool m_positional_set = false;
  bool m_unregistered_allowed = false;
  positional_options_description m_no_positional;
};

using command_line_parser = basic_command_line_parser<char>;
using wcommand_line_parser = basic_command_line_parser<wchar_t>;

template <class charT>
basic_parsed_options<charT> parse_command_line(int argc, const charT* const argv[],
                                               const options_description& desc, int style = 0,
                                               ext_parser ext = ext_parser()) {
  return basic_command_line_parser<charT>(argc, argv)
      .options(desc)
      .style(style)
      .extra_parser(std::move(ext))
      .run();
}

enum collect_unrecognized_mode { include_positional, exclude_positional };

// The original tokens of the unregistered options and, with include_positional, of the
// positional arguments: what to hand on to another parser.
template <class charT>
std::vector<std::basic_string<charT>> collect_unrecognized(
    const std::vector<basic_option<charT>>& options, collect_unrecognized_mode mode) {
  std::vector<std::basic_string<charT>> result;
  for (const basic_option<charT>& opt : options) {
    if (opt.unregistered || (mode == include_positional && opt.position_key != -1))
      result.insert(result.end(), opt.original_tokens.begin(), opt.original_tokens.end());
  }
  return result;
}

// The options of a configuration stream. Every option of desc must have a long name.
template <class charT>
QUARN_PROGRAM_OPTIONS_DECL basic_parsed_options<charT> parse_config_file(
    std::basic_istream<charT>& is, const options_description& desc,
    bool allow_unregistered = false);

// The same for a file; reading_file when it cannot be opened or read.
template <class charT>
QUARN_PROGRAM_OPTIONS_DECL basic_parsed_options<charT> parse_config_file(
    const char* filename, const options_description& desc, bool allow_unregistered = false);

// One option for every environment variable whose name the mapper turns into a non-empty
// option name. Variables that are not options must map to "", or store() rejects them.
QUARN_PROGRAM_OPTIONS_DECL parsed_options parse_environment(
    const options_description& desc, const function_n<std::string(std::string)>& name_mapper);
// Variables named prefix + NAME, as the option name (lower-cased ASCII letters).
QUARN_PROGRAM_OPTIONS_DECL parsed_options parse_environment(const options_description& desc,
                                                            const std::string& prefix);
QUARN_PROGRAM_OPTIONS_DECL parsed_options parse_environment(const options_description& desc,
                                                            const char* prefix);

// Splits a command string the way a Unix shell splits words: separators outside quotes end
// a token, quotes group, an escape takes the next character ("\n" is a newline). Empty tokens
// are dropped. A bad escape throws quarn::escaped_list_error.
QUARN_PROGRAM_OPTIONS_DECL std::vector<std::string> split_unix(
    const std::string& cmdline, const std::string& separator = " \t",
    const std::string& quote = "'\"", const std::string& escape = "\\");
QUARN_PROGRAM_OPTIONS_DECL std::vector<std::wstring> split_unix(
    const std::wstring& cmdline, const std::wstring& separator = L" \t",
    const std::wstring& quote = L"'\"", const std::wstring& escape = L"\\");

}  // namespace program_options
}  // namespace quarn

#endif
