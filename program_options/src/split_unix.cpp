// Splitting one command string into arguments, with separators, quotes and escapes.
#include <quarn/config/code_location.hpp>
#include <quarn/escaped_list_error.hpp>
#include <quarn/program_options/parsers.hpp>
#include <quarn/throw_exception.hpp>

namespace quarn {
namespace program_options {

namespace {

// Throw sites name this function "do_escape" for every character type (the compiler's own
// name for it would carry the template argument).
#define QUARN_DO_ESCAPE_LOCATION \
  ::quarn::code_location { __FILE__, "do_escape", static_cast<std::uint32_t>(__LINE__), QUARN_DETAIL_COLUMN }

// The character an escape stands for.
template <class charT>
charT do_escape(const std::basic_string<charT>& text, std::size_t& i,
                const std::basic_string<charT>& separator, const std::basic_string<charT>& quote,
                const std::basic_string<charT>& escape) {
  // On entry i stands on the escape character. It is left on the escaped one, which the loop in
  // split() then steps over.
  if (++i == text.size()) {
    static const code_location where = QUARN_DO_ESCAPE_LOCATION;
    throw_wrapped(escaped_list_error("cannot end with escape"), where);
  }
  const charT c = text[i];
  // Tested before the sets, so an escaped 'n' is a newline even where 'n' is itself a separator or
  // quote.
  if (c == charT('n')) return charT('\n');
  if (quote.find(c) != std::basic_string<charT>::npos ||
      separator.find(c) != std::basic_string<charT>::npos ||
      escape.find(c) != std::basic_string<charT>::npos)
    return c;
  // Besides 'n', only members of the three sets may be escaped. With a backslash as the escape,
  // "\t" ends up here and is not read as a tab.
  static const code_location where = QUARN_DO_ESCAPE_LOCATION;
  throw_wrapped(escaped_list_error("unknown escape sequence"), where);
}

// Each character of separator, quote and escape counts by itself. A character in more than one set
// acts as an escape first, then as a separator, then as a quote. With a space and a double quote,
// the text a "b c" gives the tokens a and b c.
template <class charT>
std::vector<std::basic_string<charT>> split(const std::basic_string<charT>& text,
                                            const std::basic_string<charT>& separator,
                                            const std::basic_string<charT>& quote,
                                            const std::basic_string<charT>& escape) {
  using string_type = std::basic_string<charT>;
  std::vector<string_type> result;
  string_type token;
  bool in_quote = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const charT c = text[i];
    if (escape.find(c) != string_type::npos) {
      // Escapes work the same inside and outside quotes. The call moves i forward, so the escaped
      // character is not examined again as a separator or quote.
      token += do_escape(text, i, separator, quote, escape);
    } else if (separator.find(c) != string_type::npos) {
      if (in_quote) {
        token += c;
      } else {
        // Runs of separators and empty quotes make empty tokens, which are dropped.
        if (!token.empty()) result.push_back(token);
        token.clear();
      }
    } else if (quote.find(c) != string_type::npos) {
      // Quotes switch the meaning of separators but do not end a token: a"b c"d is the single
      // token ab cd. With several quote characters, any of them closes what another opened.
      in_quote = !in_quote;
    } else {
      token += c;
    }
  }
  // The last token has no separator after it, so it is added here.
  if (!token.empty()) result.push_back(token);
  return result;
}

#undef QUARN_DO_ESCAPE_LOCATION

}  // namespace

std::vector<std::string> split_unix(const std::string& cmdline, const std::string& separator,
                                    const std::string& quote, const std::string& escape) {
  return split(cmdline, separator, quote, escape);
}

std::vector<std::wstring> split_unix(const std::wstring& cmdline, const std::wstring& separator,
                                     const std::wstring& quote, const std::wstring& escape) {
  return split(cmdline, separator, quote, escape);
}

}  // namespace program_options
}  // namespace quarn
