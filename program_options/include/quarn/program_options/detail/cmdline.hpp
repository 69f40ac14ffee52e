// The command-line parser engine. Applications use basic_command_line_parser (parsers.hpp);
// this class is its worker.
#ifndef QUARN_PROGRAM_OPTIONS_DETAIL_CMDLINE_HPP
#define QUARN_PROGRAM_OPTIONS_DETAIL_CMDLINE_HPP

#include <quarn/function.hpp>
#include <quarn/program_options/cmdline.hpp>
#include <quarn/program_options/option.hpp>
#include <quarn/program_options/options_description.hpp>
#include <quarn/program_options/positional_options.hpp>
#include <quarn/program_options/visibility.hpp>

#include <string>
#include <utility>
#include <vector>

namespace quarn {
namespace program_options {

// Recognises options at the front of the arguments and erases the tokens it used; recognising
// nothing, it returns no options and leaves the arguments alone.
using style_parser = function<std::vector<option>(std::vector<std::string>&)>;
// Maps one argument to (name, value); an empty name means "not mine".
using ext_parser = function<std::pair<std::string, std::string>(const std::string&)>;

namespace detail {

class QUARN_PROGRAM_OPTIONS_DECL cmdline {
 public:
  using style_t = command_line_style::style_t;

  explicit cmdline(const std::vector<std::string>& args);
  // argv[1] to argv[argc - 1].
  cmdline(int argc, const char* const* argv);

  // Replaces the arguments and resets the style, the flags and both descriptions.
  void init(const std::vector<std::string>& args);

  // 0 means standard_style. A style that misses a required choice throws
  // invalid_command_line_style and leaves the old style in place.
  void style(int style);
  bool is_style_active(style_t style) const;
  void allow_unregistered();

  void set_options_description(const options_description& desc);
  void set_positional_options(const positional_options_description& positional);
  void set_additional_parser(ext_parser p);
  void extra_style_parser(style_parser s);

  // The style in which option names appear in errors: allow_long, allow_long_disguise,
  // allow_dash_for_short, allow_slash_for_short or 0.
  int get_canonical_option_prefix() const;

  std::vector<option> run();

  std::vector<option> parse_long_option(std::vector<std::string>& args);
  std::vector<option> parse_short_option(std::vector<std::string>& args);
  std::vector<option> parse_dos_option(std::vector<std::string>& args);
  std::vector<option> parse_disguised_long_option(std::vector<std::string>& args);
  std::vector<option> parse_terminator(std::vector<std::string>& args);
  std::vector<option> handle_additional_parser(std::vector<std::string>& args);

  // Checks a recognised option against the description, gives it its canonical key and takes
  // the values it needs from other_tokens.
  void finish_option(option& opt, std::vector<std::string>& other_tokens,
                     const std::vector<style_parser>& style_parsers);

 private:
  static void check_style(int style);
  const option_description* find(const std::string& name) const;

  std::vector<std::string> m_args;
  int m_style = command_line_style::standard_style;
  bool m_allow_unregistered = false;
  const options_description* m_desc = nullptr;
  const positional_options_description* m_positional = nullptr;
  ext_parser m_additional_parser;
  style_parser m_style_parser;
};

}  // namespace detail
}  // namespace program_options
}  // namespace quarn

#endif
