// The errors of the option parsers. Every one derives from quarn::program_options::error (a
// std::logic_error) and is thrown through quarn::wrapexcept.
//
// Most carry a message template with %placeholders% that what() fills in from the context the
// parsers attach on the way out (the option name, the token the user typed, the prefix style):
//
//   option '--input' cannot be specified more than once
//   the argument ('abc') for option '--level' is invalid
//
// Messages repeat what the user typed; do not log what() for options that carry secrets.
#ifndef QUARN_PROGRAM_OPTIONS_ERRORS_HPP
#define QUARN_PROGRAM_OPTIONS_ERRORS_HPP

#include <quarn/program_options/visibility.hpp>

#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace quarn {
namespace program_options {

class QUARN_PROGRAM_OPTIONS_DECL error : public std::logic_error {
 public:
  explicit error(const std::string& message) : std::logic_error(message) {}
};

class QUARN_PROGRAM_OPTIONS_DECL too_many_positional_options_error : public error {
 public:
  too_many_positional_options_error()
      : error("too many positional options have been specified on the command line") {}
};

class QUARN_PROGRAM_OPTIONS_DECL invalid_command_line_style : public error {
 public:
  explicit invalid_command_line_style(const std::string& message) : error(message) {}
};

// A configuration file that cannot be opened or read.
class QUARN_PROGRAM_OPTIONS_DECL reading_file : public error {
 public:
  explicit reading_file(const char* filename)
      : error("can not read options configuration file '" + std::string(filename) + "'") {}
};

// An error about one option. The message is built by what() from the template, so context
// attached after construction (attach_context) shows up in it. Placeholders:
//   %canonical_option%  the option as the user would type it, e.g. --level, -l, level
//   %prefix%            the option prefix of the style, e.g. --
//   %value%, %invalid_line%, %option%, %original_token%  and any put_substitution key.
class QUARN_PROGRAM_OPTIONS_DECL error_with_option_name : public error {
 public:
  error_with_option_name(const std::string& template_, const std::string& option_name = "",
                         const std::string& original_token = "", int option_style = 0);
  ~error_with_option_name() noexcept override = default;

  // The message with its placeholders filled in. Never throws: when the substitution fails
  // (an unknown prefix style, no memory), the bare template is returned.
  const char* what() const noexcept override;

  void put_substitution(const std::string& key, const std::string& value) {
    m_substitutions[key] = value;
  }
  void put_original_token(const std::string& token) { m_substitutions["original_token"] = token; }
  void put_prefix_style(int style) { m_option_style = style; }
  virtual void put_option_name(const std::string& option_name) {
    m_substitutions["option"] = option_name;
  }
  // Sets the option name, the typed token and the prefix style at once.
  void attach_context(const std::string& option_name, const std::string& original_token,
                      int option_style) {
    put_option_name(option_name);
    put_original_token(original_token);
    put_prefix_style(option_style);
  }

  std::string get_option_name() const;
  // "--", "-", "/" or "" for the prefix style; a style outside these throws std::logic_error.
  std::string get_canonical_option_prefix() const;
  // The option as the user would type it in the prefix style.
  std::string get_canonical_option_name() const;

  std::string m_error_template;

 protected:
  virtual void substitute_placeholders(const std::string& error_template) const;
  // Replaces every occurrence of from in the message; text inserted is not searched again.
  void replace_token(const std::string& from, const std::string& to) const;

  int m_option_style;
  std::map<std::string, std::string> m_substitutions;
  // Key -> (text to replace, replacement) for a substitution that is empty or absent, so that
  // "the argument ('%value%') for option ..." reads "the argument for option ..." without one.
  std::map<std::string, std::pair<std::string, std::string>> m_substitution_defaults;
  mutable std::string m_message;
};

// An error whose message names the option by the token the user typed.
class QUARN_PROGRAM_OPTIONS_DECL error_with_no_option_name : public error_with_option_name {
 public:
  explicit error_with_no_option_name(const std::string& template_,
                                     const std::string& original_token = "")
      : error_with_option_name(template_, "", original_token) {}
  void put_option_name(const std::string&) override {}
};

class QUARN_PROGRAM_OPTIONS_DECL unknown_option : public error_with_no_option_name {
 public:
  explicit unknown_option(const std::string& original_token = "")
      : error_with_no_option_name("unrecognised option '%canonical_option%'", original_token) {}
};

class QUARN_PROGRAM_OPTIONS_DECL ambiguous_option : public error_with_no_option_name {
 public:
  explicit ambiguous_option(const std::vector<std::string>& alternatives)
      : error_with_no_option_name("option '%canonical_option%' is ambiguous"),
        m_alternatives(alternatives) {}
  const std::vector<std::string>& alternatives() const noexcept { return m_alternatives; }

 protected:
  // Appends " and matches '--a', '--b', and '--c'" to the template.
  void substitute_placeholders(const std::string& error_template) const override;

 private:
  std::vector<std::string> m_alternatives;
};

class QUARN_PROGRAM_OPTIONS_DECL multiple_values : public error_with_option_name {
 public:
  multiple_values()
      : error_with_option_name("option '%canonical_option%' only takes a single argument") {}
};

class QUARN_PROGRAM_OPTIONS_DECL multiple_occurrences : public error_with_option_name {
 public:
  multiple_occurrences()
      : error_with_option_name("option '%canonical_option%' cannot be specified more than once") {}
};

class QUARN_PROGRAM_OPTIONS_DECL required_option : public error_with_option_name {
 public:
  // display_name is the option as it should be shown, e.g. "--input".
  explicit required_option(const std::string& display_name)
      : error_with_option_name("the option '%canonical_option%' is required but missing", "",
                               display_name) {}
};

class QUARN_PROGRAM_OPTIONS_DECL validation_error : public error_with_option_name {
 public:
  enum kind_t : unsigned {
    too_many_values = 30,
    value_required,
    bad_bool_value,
    bad_option_value,
    option_not_valid
  };

  explicit validation_error(kind_t kind, const std::string& option_name = "",
                            const std::string& original_token = "", int option_style = 0)
      : error_with_option_name(get_template(kind), option_name, original_token, option_style),
        m_kind(kind) {}
  kind_t kind() const noexcept { return m_kind; }

 protected:
  static std::string get_template(kind_t kind);
  kind_t m_kind;
};

class QUARN_PROGRAM_OPTIONS_DECL invalid_option_value : public validation_error {
 public:
  explicit invalid_option_value(const std::string& bad_value);
  // The value is shown in the local 8-bit encoding, or as "<unrepresentable unicode string>".
  explicit invalid_option_value(const std::wstring& bad_value);
};

class QUARN_PROGRAM_OPTIONS_DECL invalid_bool_value : public validation_error {
 public:
  explicit invalid_bool_value(const std::string& bad_value);
};

class QUARN_PROGRAM_OPTIONS_DECL invalid_syntax : public error_with_option_name {
 public:
  enum kind_t : unsigned {
    long_option_not_allowed = 30,
    long_argument_not_allowed,
    short_argument_not_allowed,
    empty_adjacent_argument,
    missing_argument,
    extra_argument,
    bad_config_line
  };

  invalid_syntax(kind_t kind, const std::string& option_name = "",
                 const std::string& original_token = "", int option_style = 0)
      : error_with_option_name(get_template(kind), option_name, original_token, option_style),
        m_kind(kind) {}
  kind_t kind() const noexcept { return m_kind; }
  virtual std::string offending_tokens() const { return get_canonical_option_name(); }

 protected:
  static std::string get_template(kind_t kind);
  kind_t m_kind;
};

class QUARN_PROGRAM_OPTIONS_DECL invalid_command_line_syntax : public invalid_syntax {
 public:
  explicit invalid_command_line_syntax(kind_t kind, const std::string& option_name = "",
                                       const std::string& original_token = "",
                                       int option_style = 0)
      : invalid_syntax(kind, option_name, original_token, option_style) {}
};

class QUARN_PROGRAM_OPTIONS_DECL invalid_config_file_syntax : public invalid_syntax {
 public:
  invalid_config_file_syntax(const std::string& invalid_line, kind_t kind)
      : invalid_syntax(kind) {
    put_substitution("invalid_line", invalid_line);
  }
  // The offending line.
  std::string offending_tokens() const override;
};

}  // namespace program_options
}  // namespace quarn

#endif
