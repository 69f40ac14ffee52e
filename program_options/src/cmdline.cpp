// The command-line parser: style parsers recognise options at the front of the arguments,
// finish_option checks each against the description and takes its values, and run() maps the
// rest to positional options.
#include <quarn/program_options/detail/cmdline.hpp>
#include <quarn/program_options/errors.hpp>
#include <quarn/throw_exception.hpp>

#include <limits>

namespace quarn {
namespace program_options {
namespace detail {

namespace {

using namespace command_line_style;

// The position key of arguments after "--": they stay positional even after an option that
// takes several tokens.
constexpr int after_terminator = std::numeric_limits<int>::max();

// The empty description is built on first use and lives until the program ends, so callers can
// keep a reference to it and look names up without a null test.
const options_description& no_options() {
  static const options_description empty;
  return empty;
}

}  // namespace

cmdline::cmdline(const std::vector<std::string>& args) { init(args); }

// The program name in argv[0] is dropped. With argc of 0 or 1 the range from argv + 1 would be
// empty or invalid, so an empty list is used instead.
cmdline::cmdline(int argc, const char* const* argv) {
  init(argc > 1 ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>());
}

// Both constructors start from this state. A null m_desc makes every name lookup fail, and a null
// m_positional leaves positional arguments without a name.
void cmdline::init(const std::vector<std::string>& args) {
  m_args = args;
  m_style = standard_style;
  m_allow_unregistered = false;
  m_desc = nullptr;
  m_positional = nullptr;
}

// Rejects flag sets that enable a kind of option but no way to write its argument or its prefix.
// Each test needs just one flag of the pair, so having both set is fine.
void cmdline::check_style(int style) {
  if ((style & (allow_long | allow_long_disguise)) &&
      !(style & (long_allow_adjacent | long_allow_next)))
    throw_wrapped(invalid_command_line_style(
        "quarn::program_options misconfiguration: choose one or other of "
        "'command_line_style::long_allow_next' (whitespace separated arguments) or "
        "'command_line_style::long_allow_adjacent' ('=' separated arguments) for long options."));
  if ((style & allow_short_options) && !(style & (short_allow_adjacent | short_allow_next)))
    throw_wrapped(invalid_command_line_style(
        "quarn::program_options misconfiguration: choose one or other of "
        "'command_line_style::short_allow_next' (whitespace separated arguments) or "
        "'command_line_style::short_allow_adjacent' ('=' separated arguments) for short "
        "options."));
  if ((style & allow_short_options) && !(style & (allow_dash_for_short | allow_slash_for_short)))
    throw_wrapped(invalid_command_line_style(
        "quarn::program_options misconfiguration: choose one or other of "
        "'command_line_style::allow_slash_for_short' (slashes) or "
        "'command_line_style::allow_dash_for_short' (dashes) for short options."));
}

// Zero selects standard_style. The check comes before the assignment, so a rejected style throws
// and leaves the previous one in force.
void cmdline::style(int style) {
  if (style == 0) style = standard_style;
  check_style(style);
  m_style = style;
}

bool cmdline::is_style_active(style_t style) const { return (m_style & style) != 0; }

void cmdline::allow_unregistered() { m_allow_unregistered = true; }

// Only the address is kept, so the description must outlive the calls of run(). The same holds for
// the positional description below.
void cmdline::set_options_description(const options_description& desc) { m_desc = &desc; }

void cmdline::set_positional_options(const positional_options_description& positional) {
  m_positional = &positional;
}

void cmdline::set_additional_parser(ext_parser p) { m_additional_parser = std::move(p); }

void cmdline::extra_style_parser(style_parser s) { m_style_parser = std::move(s); }

// Picks one style flag for error messages, in the order long, disguised long, dash, slash. With
// allow_long set the answer is allow_long, whatever else is enabled. Zero means that no option
// form is enabled.
int cmdline::get_canonical_option_prefix() const {
  if (m_style & allow_long) return allow_long;
  if (m_style & allow_long_disguise) return allow_long_disguise;
  if ((m_style & allow_short_options) && (m_style & allow_dash_for_short))
    return allow_dash_for_short;
  if ((m_style & allow_short_options) && (m_style & allow_slash_for_short))
    return allow_slash_for_short;
  return 0;
}

const option_description* cmdline::find(const std::string& name) const {
  // Without a description every named option is unknown.
  const options_description& desc = m_desc ? *m_desc : no_options();
  return desc.find_nothrow(name, is_style_active(allow_abbreviation),
                           is_style_active(long_any_case), is_style_active(short_any_case));
}

// Each style parser looks at the front of the arguments and, if it recognises them, erases what it
// used and returns the options it read. The parsers are tried in the order they are added here, so
// the caller's own come first. The loop empties m_args, so a second run() on the same object finds
// nothing.
std::vector<option> cmdline::run() {
  std::vector<style_parser> style_parsers;
  if (m_style_parser) style_parsers.push_back(m_style_parser);
  if (m_additional_parser)
    style_parsers.push_back([this](std::vector<std::string>& args) {
      return handle_additional_parser(args);
    });
  if (m_style & allow_long)
    style_parsers.push_back([this](std::vector<std::string>& args) {
      return parse_long_option(args);
    });
  // This goes before the short parser so that "-foo" is tried as a long name first. Only when no
  // such name is found does it reach the short parser as "-f" with the rest "oo".
  if (m_style & allow_long_disguise)
    style_parsers.push_back([this](std::vector<std::string>& args) {
      return parse_disguised_long_option(args);
    });
  if ((m_style & allow_short_options) && (m_style & allow_dash_for_short))
    style_parsers.push_back([this](std::vector<std::string>& args) {
      return parse_short_option(args);
    });
  if ((m_style & allow_short_options) && (m_style & allow_slash_for_short))
    style_parsers.push_back([this](std::vector<std::string>& args) {
      return parse_dos_option(args);
    });
  // Added whatever the style. The built-in parsers before it all decline a bare "--", so it
  // arrives here intact.
  style_parsers.push_back([this](std::vector<std::string>& args) {
    return parse_terminator(args);
  });

  std::vector<option> result;
  std::vector<std::string>& args = m_args;
  while (!args.empty()) {
    bool consumed = false;
    for (const style_parser& parser : style_parsers) {
      // Progress is judged by the number of arguments left, not by the options returned: a final
      // "--" yields no option but still empties the list, and must not be taken as a positional
      // argument.
      const std::size_t before = args.size();
      std::vector<option> next = parser(args);
      if (!next.empty()) {
        // Only the last option of a group ("-abc") may take the following arguments.
        std::vector<std::string> no_tokens;
        for (std::size_t k = 0; k + 1 < next.size(); ++k)
          finish_option(next[k], no_tokens, style_parsers);
        finish_option(next.back(), args, style_parsers);
        for (option& opt : next) result.push_back(std::move(opt));
      }
      if (args.size() != before) {
        consumed = true;
        break;
      }
    }
    // No parser wanted the front argument. Its empty string_key is what marks it as positional in
    // the steps below, and erasing it guarantees that the loop ends.
    if (!consumed) {
      option positional;
      positional.value.push_back(args.front());
      positional.original_tokens.push_back(args.front());
      result.push_back(std::move(positional));
      args.erase(args.begin());
    }
  }

  // An option that may take more tokens than it needs takes the positional arguments that
  // directly follow it ("--files a b c"), but none after "--".
  for (std::size_t i = 0; i < result.size(); ++i) {
    option& opt = result[i];
    // Positional entries take nothing. Unregistered options are skipped just below, since the
    // lookup finds no description for them.
    if (opt.string_key.empty()) continue;
    const option_description* d = find(opt.string_key);
    if (!d) continue;
    const unsigned min_tokens = d->semantic()->min_tokens();
    const unsigned max_tokens = d->semantic()->max_tokens();
    // finish_option has already taken the minimum, so an option with a fixed count is complete.
    // The size test also keeps the unsigned subtraction below from wrapping.
    if (min_tokens >= max_tokens || opt.value.size() >= max_tokens) continue;
    // With a minimum of 1 and a maximum of 3, "--files a b c d" arrives here holding "a". can_take
    // is 2, so "b" and "c" are added and "d" stays positional.
    std::size_t can_take = max_tokens - opt.value.size();
    std::size_t j = i + 1;
    for (; can_take > 0 && j < result.size(); --can_take, ++j) {
      option& following = result[j];
      // A named option ends the run of values, and so does an argument marked by parse_terminator.
      if (!following.string_key.empty() || following.position_key == after_terminator) break;
      opt.value.insert(opt.value.end(), following.value.begin(), following.value.end());
      opt.original_tokens.insert(opt.original_tokens.end(), following.original_tokens.begin(),
                                 following.original_tokens.end());
    }
    // The absorbed entries go in one step after the scan, so the indexes and the reference opt
    // stay valid during it. If nothing was taken, j is i + 1 and the range is empty.
    result.erase(result.begin() + static_cast<std::ptrdiff_t>(i + 1),
                 result.begin() + static_cast<std::ptrdiff_t>(j));
  }

  // Numbering waits until the options have taken their extra values, so the positions run 0, 1, 2
  // without gaps. It overwrites the after_terminator mark, which the loop above still needed.
  int position = 0;
  for (option& opt : result) {
    if (opt.string_key.empty()) opt.position_key = position++;
  }

  if (m_positional) {
    unsigned p = 0;
    for (option& opt : result) {
      // Named options still have the key -1. The others get the name for their position and from
      // then on look like named options. If two are allowed, the third arrives with p equal to 2
      // and throws.
      if (opt.position_key == -1) continue;
      if (p >= m_positional->max_total_count()) throw_wrapped(too_many_positional_options_error());
      opt.string_key = m_positional->name_for_position(p);
      ++p;
    }
  }

  for (option& opt : result) {
    const std::string& key = opt.string_key;
    // Short keys carry their dash, so "-v" is short while "ab" is long. A single character without
    // a dash counts as short too.
    const bool long_name = key.size() > 2 || (key.size() == 2 && key[0] != '-');
    opt.case_insensitive = is_style_active(long_name ? long_any_case : short_any_case);
  }
  return result;
}

// An empty first member means that the parser did not recognise the argument, which then stays for
// the next one. No original token is recorded, so finish_option falls back on the key for its
// error messages.
std::vector<option> cmdline::handle_additional_parser(std::vector<std::string>& args) {
  std::vector<option> result;
  const std::pair<std::string, std::string> r = m_additional_parser(args.front());
  if (!r.first.empty()) {
    option next;
    next.string_key = r.first;
    if (!r.second.empty()) next.value.push_back(r.second);
    result.push_back(std::move(next));
    args.erase(args.begin());
  }
  return result;
}

// Only the syntax is examined here; whether the name exists is left to finish_option. The split is
// at the first "=", so "--a=b=c" gives the name "a" and the value "b=c".
std::vector<option> cmdline::parse_long_option(std::vector<std::string>& args) {
  std::vector<option> result;
  const std::string tok = args.front();
  // The minimum of three characters leaves a bare "--" to parse_terminator.
  if (tok.size() < 3 || tok[0] != '-' || tok[1] != '-') return result;

  std::string name;
  std::string adjacent;
  const std::string::size_type equal = tok.find('=');
  if (equal == std::string::npos) {
    name = tok.substr(2);
  } else {
    name = tok.substr(2, equal - 2);
    adjacent = tok.substr(equal + 1);
  }
  // "--=value" names no option; passing it on with an empty name would turn it into a
  // positional argument and lose what was typed.
  if (name.empty()) throw_wrapped(unknown_option(tok));
  // "--name=" is refused rather than read as an empty value.
  if (equal != std::string::npos && adjacent.empty())
    throw_wrapped(invalid_command_line_syntax(invalid_syntax::empty_adjacent_argument, name, name,
                                              get_canonical_option_prefix()));
  option opt;
  opt.string_key = name;
  if (!adjacent.empty()) opt.value.push_back(adjacent);
  opt.original_tokens.push_back(tok);
  result.push_back(std::move(opt));
  args.erase(args.begin());
  return result;
}

// Accepts "-name", and "/name" if slashes are enabled, but only when the name is found; otherwise
// the argument is left untouched for the short parsers. A match is rewritten in place to "--name"
// and handed to parse_long_option.
std::vector<option> cmdline::parse_disguised_long_option(std::vector<std::string>& args) {
  const std::string& tok = args.front();
  if (tok.size() < 2) return {};
  const bool dash = tok[0] == '-' && tok[1] != '-';
  const bool slash = tok[0] == '/' && is_style_active(allow_slash_for_short);
  if (!dash && !slash) return {};
  // For "-foo=1" the "=" is at 4, so three characters are taken. Without an "=" the length is npos
  // - 1, which substr cuts to the rest of the token.
  const std::string candidate = tok.substr(1, tok.find('=') - 1);
  if (candidate.empty() || !find(candidate)) return {};
  args.front().insert(0, "-");
  if (args.front()[1] == '/') args.front()[1] = '-';
  return parse_long_option(args);
}

// Splits a token such as "-abc" into "-a", "-b" and "-c" as long as each letter names an option
// without arguments. The first letter that does not, or the last one, takes the remaining text as
// its value: if only "a" is such a switch, "-ab5" gives "-a" and then "-b" with "5".
std::vector<option> cmdline::parse_short_option(std::vector<std::string>& args) {
  std::vector<option> result;
  const std::string tok = args.front();
  if (tok.size() < 2 || tok[0] != '-' || tok[1] == '-') return result;

  std::string name = tok.substr(0, 2);
  std::string adjacent = tok.substr(2);
  for (;;) {
    const options_description& desc = m_desc ? *m_desc : no_options();
    const option_description* d =
        desc.find_nothrow(name, false, false, is_style_active(short_any_case));
    // A switch in a group: the rest of the token holds more options.
    if (d && is_style_active(allow_grouping) && d->semantic()->max_tokens() == 0 &&
        !adjacent.empty()) {
      option opt;
      opt.string_key = name;
      // Options inside a group record no original token; only the last one gets it. Every pass
      // shortens adjacent by one character, so the loop ends.
      result.push_back(std::move(opt));
      name = std::string("-") + adjacent[0];
      adjacent.erase(0, 1);
      continue;
    }
    option opt;
    opt.string_key = name;
    opt.original_tokens.push_back(tok);
    if (!adjacent.empty()) opt.value.push_back(adjacent);
    result.push_back(std::move(opt));
    break;
  }
  args.erase(args.begin());
  return result;
}

// "/l3" becomes the key "-l" with the value "3", so slash options are looked up under the same
// keys as dash options. There is no grouping here.
std::vector<option> cmdline::parse_dos_option(std::vector<std::string>& args) {
  std::vector<option> result;
  const std::string tok = args.front();
  if (tok.size() < 2 || tok[0] != '/') return result;
  option opt;
  opt.string_key = std::string("-") + tok[1];
  const std::string adjacent = tok.substr(2);
  if (!adjacent.empty()) opt.value.push_back(adjacent);
  opt.original_tokens.push_back(tok);
  result.push_back(std::move(opt));
  args.erase(args.begin());
  return result;
}

// Everything after "--" becomes positional, even text that looks like an option, and the "--"
// itself is dropped.
std::vector<option> cmdline::parse_terminator(std::vector<std::string>& args) {
  std::vector<option> result;
  if (args.front() != "--") return result;
  for (std::size_t i = 1; i < args.size(); ++i) {
    option opt;
    opt.value.push_back(args[i]);
    opt.original_tokens.push_back(args[i]);
    opt.position_key = after_terminator;
    result.push_back(std::move(opt));
  }
  args.clear();
  return result;
}

// Checks one option against the description and completes it with values from other_tokens,
// erasing those it takes. It takes no more than the minimum; run() adds optional ones later.
// Errors are thrown without context inside the try block, and the handler fills in the name, token
// and prefix style.
void cmdline::finish_option(option& opt, std::vector<std::string>& other_tokens,
                            const std::vector<style_parser>& style_parsers) {
  if (opt.string_key.empty()) return;

  std::string token_for_errors =
      opt.original_tokens.empty() ? opt.string_key : opt.original_tokens.front();
  try {
    const option_description* d = find(opt.string_key);
    if (!d) {
      if (m_allow_unregistered) {
        // How many arguments an unknown option takes cannot be known, so it keeps just its
        // adjacent value and leaves the following tokens where they are.
        opt.unregistered = true;
        return;
      }
      throw_wrapped(unknown_option());
    }
    // From here on the option goes by the key that the description gives for the typed name.
    opt.string_key = d->key(opt.string_key);

    const unsigned min_tokens = d->semantic()->min_tokens();
    const unsigned max_tokens = d->semantic()->max_tokens();
    // An adjacent value counts towards the minimum: with a minimum of 2, "--point=1" needs one
    // more token.
    if (opt.value.size() + other_tokens.size() < min_tokens)
      throw_wrapped(invalid_command_line_syntax(invalid_syntax::missing_argument));
    if (max_tokens == 0 && !opt.value.empty())
      throw_wrapped(invalid_command_line_syntax(invalid_syntax::extra_argument));

    while (!other_tokens.empty() && opt.value.size() < min_tokens) {
      const std::string& next = other_tokens.front();
      // A following token that reads as an option is only refused when it names one.
      for (const style_parser& parser : style_parsers) {
        // The parsers erase what they recognise, so they are tried on a copy and other_tokens
        // stays as it is.
        std::vector<std::string> probe(1, next);
        if (!parser(probe).empty()) {
          token_for_errors = next;
          if (find(next))
            throw_wrapped(invalid_command_line_syntax(invalid_syntax::missing_argument));
          break;
        }
      }
      opt.value.push_back(next);
      opt.original_tokens.push_back(next);
      // next refers to the front element, so it must be copied into the option before this erase.
      other_tokens.erase(other_tokens.begin());
    }
  } catch (error_with_option_name& e) {
    e.attach_context(opt.string_key, token_for_errors, get_canonical_option_prefix());
    // A bare throw passes on the same exception object, keeping its derived type and the context
    // just added.
    throw;
  }
}

}  // namespace detail
}  // namespace program_options
}  // namespace quarn
