/*
 * Turns option errors into readable text from templates with placeholders such as
 * %canonical_option%. An error stores its template, a map of values and a map of fallback phrases,
 * and the message is put together only when what() is called. The command-line parser can
 * therefore throw an error first and attach the option name, token and prefix style while it is
 * passing through. The style decides how the option is spelled, and the fallbacks remove phrases
 * whose value is missing. The get_template functions choose the wording for each kind of error.
 */
#include <quarn/program_options/cmdline.hpp>
#include <quarn/program_options/detail/convert.hpp>
#include <quarn/program_options/errors.hpp>

#include <algorithm>

namespace quarn {
namespace program_options {

namespace {

// Strips the leading "-" and "/" of an option name or token; one made only of those stays.
std::string strip_prefixes(const std::string& text) {
  // "--foo" gives "foo", while a token such as "--" is returned whole so that the message still
  // shows something.
  const std::string::size_type start = text.find_first_not_of("-/");
  return start == std::string::npos ? text : text.substr(start);
}

// The value as the user's encoding shows it, for an error message.
std::string local_text(const std::wstring& value) {
  // The conversion throws std::logic_error if it fails. Catching it here keeps the original error
  // from being replaced by one about its text.
  try {
    return to_local_8_bit(value);
  } catch (const std::logic_error&) {
    return "<unrepresentable unicode string>";
  }
}

}  // namespace

error_with_option_name::error_with_option_name(const std::string& template_,
                                               const std::string& option_name,
                                               const std::string& original_token,
                                               int option_style)
    : error(template_), m_error_template(template_), m_option_style(option_style) {
  m_substitutions["option"] = option_name;
  m_substitutions["original_token"] = original_token;
  // Each fallback pairs a phrase of the template with the text that replaces it when the value is
  // missing or empty. Without a name, "option '%canonical_option%' is not valid" reads "option is
  // not valid".
  m_substitution_defaults["canonical_option"] = {"option '%canonical_option%'", "option"};
  m_substitution_defaults["value"] = {"argument ('%value%')", "argument"};
  m_substitution_defaults["prefix"] = {"%prefix%", ""};
}

// The text is rebuilt in m_message at each call, so it reflects context attached since the last
// one. A pointer returned earlier may no longer be valid after another call.
const char* error_with_option_name::what() const noexcept {
  try {
    substitute_placeholders(m_error_template);
    return m_message.c_str();
  } catch (...) {
    // Nothing may escape from what(); the template still says what went wrong.
    return std::logic_error::what();
  }
}

std::string error_with_option_name::get_option_name() const {
  const auto found = m_substitutions.find("option");
  return found == m_substitutions.end() ? std::string() : found->second;
}

// Expects a single style flag, not a combination. Zero means that options have no prefix. Any
// other value throws, which what() catches by returning the unfilled template.
std::string error_with_option_name::get_canonical_option_prefix() const {
  switch (m_option_style) {
    case 0:
      return "";
    case command_line_style::allow_long:
      return "--";
    case command_line_style::allow_dash_for_short:
    case command_line_style::allow_long_disguise:
      return "-";
    case command_line_style::allow_slash_for_short:
      return "/";
    default:
      throw std::logic_error(
          "error_with_option_name::m_option_style can only be one of [0, allow_dash_for_short, "
          "allow_slash_for_short, allow_long_disguise or allow_long]");
  }
}

// Long options are shown by their full name, not as typed: for the option "foo" given as "--fo" in
// the allow_long style this returns "--foo". Without an option name the original token is all
// there is to show.
std::string error_with_option_name::get_canonical_option_name() const {
  const auto token = m_substitutions.find("original_token");
  const std::string original_token = token == m_substitutions.end() ? "" : token->second;
  const std::string option_name = get_option_name();
  if (option_name.empty()) return original_token;

  const std::string stripped_name = strip_prefixes(option_name);
  const std::string stripped_token = strip_prefixes(original_token);
  switch (m_option_style) {
    case 0:
      return stripped_name;
    case command_line_style::allow_long:
    case command_line_style::allow_long_disguise:
      return get_canonical_option_prefix() + stripped_name;
    default:
      // A short option is shown by its letter as typed, e.g. "-l" for "-l3".
      if (!stripped_token.empty()) return get_canonical_option_prefix() + stripped_token[0];
      return stripped_name;
  }
}

void error_with_option_name::replace_token(const std::string& from, const std::string& to) const {
  // An empty search text would match at every position.
  if (from.empty()) return;
  std::string::size_type pos = 0;
  while ((pos = m_message.find(from, pos)) != std::string::npos) {
    m_message.replace(pos, from.size(), to);
    // Continuing behind the inserted text keeps a value that contains its own placeholder from
    // being replaced again without end.
    pos += to.size();
  }
}

// Starts again from the template and works on a copy of the map, so repeated calls give the same
// result. The two derived entries are computed here because the name, token and style may have
// changed since construction.
void error_with_option_name::substitute_placeholders(const std::string& error_template) const {
  m_message = error_template;
  std::map<std::string, std::string> substitutions = m_substitutions;
  substitutions["canonical_option"] = get_canonical_option_name();
  substitutions["prefix"] = get_canonical_option_prefix();

  // The fallbacks must come before the values, since they match whole phrases with the placeholder
  // still in them.
  for (const auto& [key, placeholder] : m_substitution_defaults) {
    const auto found = substitutions.find(key);
    if (found == substitutions.end() || found->second.empty())
      replace_token(placeholder.first, placeholder.second);
  }
  for (const auto& [key, value] : substitutions) replace_token('%' + key + '%', value);
}

// Adds the list of matching names to the template, then lets the base class fill it in. Short
// options get the template without a list. For the names "foobar", "foo" and "foobar" with the
// prefix "--" the added text is " and matches '--foo', and '--foobar'".
void ambiguous_option::substitute_placeholders(const std::string& error_template) const {
  if (m_option_style == command_line_style::allow_dash_for_short ||
      m_option_style == command_line_style::allow_slash_for_short) {
    error_with_option_name::substitute_placeholders(error_template);
    return;
  }
  std::vector<std::string> alternatives = m_alternatives;
  std::sort(alternatives.begin(), alternatives.end());
  // std::unique removes only neighbouring duplicates, hence the sort before it.
  alternatives.erase(std::unique(alternatives.begin(), alternatives.end()), alternatives.end());

  std::string text = error_template + " and matches ";
  if (alternatives.size() > 1) {
    for (std::size_t i = 0; i + 1 < alternatives.size(); ++i)
      text += "'%prefix%" + alternatives[i] + "', ";
    // m_alternatives still holds the duplicates, so if it has several entries but one distinct
    // name, the same name matched more than once and the text says "different versions of".
    text += "and ";
  } else if (m_alternatives.size() > 1) {
    text += "different versions of ";
  }
  // The test guards back(), which needs a non-empty list. %prefix% stays in the text for the base
  // class to replace.
  if (!alternatives.empty()) text += "'%prefix%" + alternatives.back() + "'";
  error_with_option_name::substitute_placeholders(text);
}

std::string validation_error::get_template(kind_t kind) {
  switch (kind) {
    case too_many_values:
      return "option '%canonical_option%' only takes a single argument";
    case value_required:
      return "option '%canonical_option%' requires at least one argument";
    case bad_bool_value:
      return "the argument ('%value%') for option '%canonical_option%' is invalid. Valid "
             "choices are 'on|off', 'yes|no', '1|0' and 'true|false'";
    case bad_option_value:
      return "the argument ('%value%') for option '%canonical_option%' is invalid";
    case option_not_valid:
      return "option '%canonical_option%' is not valid";
  }
  // Reached only by a value outside the enumerators above; without a default label, compilers can
  // warn about a new kind that has no text.
  return "unknown error";
}

invalid_option_value::invalid_option_value(const std::string& bad_value)
    : validation_error(bad_option_value) {
  put_substitution("value", bad_value);
}

invalid_option_value::invalid_option_value(const std::wstring& bad_value)
    : validation_error(bad_option_value) {
  // Messages are narrow strings, so a wide value is converted to the user's encoding first.
  put_substitution("value", local_text(bad_value));
}

invalid_bool_value::invalid_bool_value(const std::string& bad_value)
    : validation_error(bad_bool_value) {
  put_substitution("value", bad_value);
}

std::string invalid_syntax::get_template(kind_t kind) {
  switch (kind) {
    case long_option_not_allowed:
      return "the unabbreviated option '%canonical_option%' is not valid";
    case long_argument_not_allowed:
      return "the unabbreviated option '%canonical_option%' does not take any arguments";
    case short_argument_not_allowed:
      return "the abbreviated option '%canonical_option%' does not take any arguments";
    case empty_adjacent_argument:
      return "the argument for option '%canonical_option%' should follow immediately after the "
             "equal sign";
    case missing_argument:
      return "the required argument for option '%canonical_option%' is missing";
    case extra_argument:
      return "option '%canonical_option%' does not take any arguments";
    // This template names a line instead of an option, so the option fallbacks find nothing to
    // replace in it.
    case bad_config_line:
      return "the options configuration file contains an invalid line '%invalid_line%'";
  }
  return "unknown command line syntax error for '%s'";
}

// Reads the line back from the stored substitutions rather than from the finished message, and
// returns an empty string if none was stored.
std::string invalid_config_file_syntax::offending_tokens() const {
  const auto found = m_substitutions.find("invalid_line");
  return found == m_substitutions.end() ? std::string() : found->second;
}

}  // namespace program_options
}  // namespace quarn
