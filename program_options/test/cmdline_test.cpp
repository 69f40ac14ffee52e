// The command-line parser: styles, values, positional arguments and errors.
#include <quarn/program_options.hpp>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace po = quarn::program_options;
namespace cls = po::command_line_style;

namespace {

// Runs command lines through the parser and compares what comes out, success or failure, as plain
// text. The table test goes through parse(), which drives the low-level cmdline object directly
// and flattens the result with render(). Later tests use command_line_parser and
// parse_command_line for positional names, unregistered tokens, extra parsers and wide arguments,
// on the same option set that test_options() builds afresh for each caller. The remaining tests
// check style validation and split_unix, which need no option set.
po::options_description test_options() {
  po::options_description desc;
  // The names are picked to collide or to lack a part. "verbose" and "version" share the prefix
  // "ver" for the ambiguity case, and ",a", ",b" and ",c" have no long name, so they are stored
  // under "-a", "-b" and "-c".
  desc.add_options()
      ("help,h", "")
      ("verbose,v", po::bool_switch(), "")
      ("version", "")
      ("level,l", po::value<int>(), "")
      ("output,o", po::value<std::string>(), "")
      ("files,f", po::value<std::vector<std::string>>()->multitoken(), "")
      ("color", po::value<std::string>()->implicit_value("auto"), "")
      ("include*", po::value<std::string>(), "")
      (",a", po::bool_switch(), "")
      (",b", po::bool_switch(), "")
      (",c", po::value<std::string>(), "");
  return desc;
}

// "key=v1,v2" for each option, "@position" for positional ones, "?" for unregistered ones,
// "~" where the name compares without case.
std::string render(const po::parsed_options& parsed) {
  std::string text;
  for (const po::option& opt : parsed.options) {
    // The text is empty just before the first option, because each option appends at least '='.
    // That gives one space between entries and none at the ends.
    if (!text.empty()) text += ' ';
    text += opt.string_key;
    // A position_key of -1 marks an option that did not come from a positional argument.
    // Positional arguments count from 0.
    if (opt.position_key != -1) text += '@' + std::to_string(opt.position_key);
    if (opt.unregistered) text += '?';
    if (opt.case_insensitive) text += '~';
    text += '=';
    // An option without values ends at '=', as in "help=", and several values are joined by
    // commas, as in "files=a,b,c". A comma inside a value would look the same as a separator, so
    // the cases avoid it.
    for (std::size_t i = 0; i < opt.value.size(); ++i) text += (i ? "," : "") + opt.value[i];
  }
  return text;
}

// The parser itself, which returns positional arguments without a positional description
// (command_line_parser refuses them then).
std::string parse(const std::string& command, int style) {
  // Declared outside the try block because cmd and parsed refer to it, and it must outlive both.
  const po::options_description desc = test_options();
  try {
    po::detail::cmdline cmd(po::split_unix(command));
    cmd.set_options_description(desc);
    cmd.style(style);
    po::parsed_options parsed(&desc);
    parsed.options = cmd.run();
    return render(parsed);
  } catch (const po::error& e) {
    // Parser errors become text so that one expected column covers both outcomes. Exceptions of
    // other types are not caught here and fail the test.
    return std::string("error: ") + e.what();
  }
}

constexpr int standard = cls::standard_style;
// Grouping and abbreviation are left out on purpose of the list, so "-level=3" can be read in just
// two ways: as -l with an adjacent value, or as a long option once allow_long_disguise is added.
constexpr int long_dash_short = cls::allow_long | cls::long_allow_adjacent | cls::long_allow_next |
                                cls::allow_short_options | cls::allow_dash_for_short |
                                cls::short_allow_adjacent | cls::short_allow_next;
constexpr int slashes = cls::allow_long | cls::long_allow_adjacent | cls::long_allow_next |
                        cls::allow_short_options | cls::allow_slash_for_short |
                        cls::short_allow_adjacent | cls::short_allow_next;
// Has allow_long_disguise in place of allow_long and the slash as its short prefix, so "/level=3"
// is matched as a long name.
constexpr int disguised = cls::allow_long_disguise | cls::long_allow_adjacent |
                          cls::long_allow_next | cls::allow_short_options |
                          cls::allow_slash_for_short | cls::short_allow_adjacent;

// A row holds the command as split_unix receives it, the style as a bit mask, and either the
// render() text or "error: " followed by the message. Plain pointers to literals let the table be
// constexpr.
struct command_case {
  const char* command;
  int style;
  const char* expected;
};

// Some rows work as pairs. "--output --name" takes "--name" as the value because no such option is
// registered, while "--level -v" fails because -v is one. "--ver" fits two names, yet "--version"
// is an exact match and wins. In "-acfoo", -a takes no value, so the scan moves on to -c, which
// takes the rest, "foo". In "--files=a b -v c" the multitoken value stops at -v, and c becomes
// position 0.
constexpr command_case command_cases[] = {
    // Long, short, adjacent and separate values.
    {"--level=3", standard, "level=3"},
    {"--level 3", standard, "level=3"},
    {"-l3", standard, "level=3"},
    {"-l 3", standard, "level=3"},
    {"--output --name", standard, "output=--name"},
    // Abbreviations, exact names, ambiguity.
    {"--lev=3", standard, "level=3"},
    {"--verb", standard, "verbose="},
    {"--version", standard, "version="},
    {"--ver", standard,
     "error: option '--ver' is ambiguous and matches '--verbose', and '--version'"},
    {"--lev=3", standard & ~cls::allow_abbreviation, "error: unrecognised option '--lev=3'"},
    // Grouped short options.
    {"-abc x", standard, "-a= -b= -c=x"},
    {"-acfoo", standard, "-a= -c=foo"},
    {"-ab", standard & ~cls::allow_grouping, "error: option '--a' does not take any arguments"},
    {"-vh", standard, "verbose= help="},
    // Positional arguments and the terminator.
    {"-", standard, "@0=-"},
    {"--", standard, ""},
    {"x -- --help -v", standard, "@0=x @1=--help @2=-v"},
    {"--files a b c", standard, "files=a,b,c"},
    {"--files a -- b", standard, "files=a @0=b"},
    {"--files=a b -v c", standard, "files=a,b verbose= @0=c"},
    // Implicit values take a following positional argument only when one follows.
    {"--color", standard, "color="},
    {"--color=always", standard, "color=always"},
    {"--color always", standard, "color=always"},
    // Wildcards store under the typed name.
    {"--include-path=/x", standard, "include-path=/x"},
    // Case-insensitive matching.
    {"--HELP", standard | cls::long_any_case, "help~="},
    {"--HELP", standard, "error: unrecognised option '--HELP'"},
    // The flag follows the stored key, a long name here.
    {"-V", standard | cls::short_any_case, "verbose="},
    {"-A", standard | cls::short_any_case, "-a~="},
    // Slash and disguised long options.
    {"/l3 /h", slashes, "level=3 help="},
    {"/level=3", disguised, "level=3"},
    {"-level=3 -v", long_dash_short | cls::allow_long_disguise, "level=3 verbose="},
    // Without the disguise, "-level=3" is -l with the value "evel=3".
    {"-level=3", long_dash_short, "level=evel=3"},
    // Errors, each with the option as the user typed it.
    {"--help=yes", standard, "error: option '--help' does not take any arguments"},
    {"--level", standard, "error: the required argument for option '--level' is missing"},
    {"--level=", standard,
     "error: the argument for option '--level' should follow immediately after the equal sign"},
    {"--level -v", standard, "error: the required argument for option '--level' is missing"},
    {"-l", standard, "error: the required argument for option '--level' is missing"},
    {"-l", long_dash_short & ~cls::allow_long,
     "error: the required argument for option '-l' is missing"},
    {"--colour=red", standard, "error: unrecognised option '--colour=red'"},
    {"-x", standard, "error: unrecognised option '-x'"},
    {"--=x", standard, "error: unrecognised option '--=x'"},
};

TEST(CommandLine, Table) {
  for (const command_case& c : command_cases) {
    // The style belongs in the trace because the same command, such as "--lev=3" or "--HELP",
    // appears under different styles with different results.
    SCOPED_TRACE(std::string(c.command) + " / style " + std::to_string(c.style));
    EXPECT_EQ(parse(c.command, c.style), c.expected);
  }
}

TEST(CommandLine, PositionalDescription) {
  const po::options_description desc = test_options();
  po::positional_options_description input_and_extra;
  // A count of -1 means no limit: position 0 goes to "input" and positions from 1 upwards go to
  // "extra".
  input_and_extra.add("input", 1).add("extra", -1);
  po::positional_options_description input_only;
  input_only.add("input", 1);
  struct row {
    const char* command;
    // Held by pointer so that several rows can share one description; both are locals that outlive
    // the rows.
    const po::positional_options_description* positional;
    const char* expected;
  };
  // The key becomes the positional name while the index keeps counting across names, hence
  // "extra@2=c". In the second row "--" ends the multitoken list, so c is position 0 and not a
  // third file. In the last row b finds no slot, since "input" takes one argument.
  const row rows[] = {
      {"a b c", &input_and_extra, "input@0=a extra@1=b extra@2=c"},
      {"--files a b -- c", &input_only, "files=a,b input@0=c"},
      {"a", &input_only, "input@0=a"},
      {"a b", &input_only,
       "error: too many positional options have been specified on the command line"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.command);
    std::string result;
    try {
      result = render(po::command_line_parser(po::split_unix(r.command))
                          .options(desc)
                          .positional(*r.positional)
                          .run());
    } catch (const po::error& e) {
      result = std::string("error: ") + e.what();
    }
    EXPECT_EQ(result, r.expected);
  }
  // An unlimited count is reported as the largest 32-bit unsigned value, so callers can compare
  // positions with it without a special case.
  EXPECT_EQ(input_and_extra.max_total_count(), 0xFFFFFFFFu);
  EXPECT_EQ(input_only.max_total_count(), 1u);
  EXPECT_EQ(input_and_extra.name_for_position(7), "extra");
}

TEST(CommandLine, UnregisteredOptionsAreCollected) {
  const po::options_description desc = test_options();
  const po::parsed_options parsed = po::command_line_parser(po::split_unix("--foo=1 x --level=2 -z"))
                                        .options(desc)
                                        .allow_unregistered()
                                        .run();
  // An unregistered long option is stored without its dashes, as "foo", whereas an unregistered
  // short one keeps its dash, as "-z". The argument x carries just a position, because no
  // positional description names it.
  EXPECT_EQ(render(parsed), "foo?=1 @0=x level=2 -z?=");
  // The tokens come back as typed, "--foo=1" and not "foo", so they can be handed to another
  // parser. Registered --level is left out in both modes.
  EXPECT_EQ(po::collect_unrecognized(parsed.options, po::exclude_positional),
            (std::vector<std::string>{"--foo=1", "-z"}));
  EXPECT_EQ(po::collect_unrecognized(parsed.options, po::include_positional),
            (std::vector<std::string>{"--foo=1", "x", "-z"}));
  // Unregistered options are skipped by store().
  po::variables_map vm;
  po::store(parsed, vm);
  // The text "2" was converted to an int by store(), using the description that the parsed options
  // refer to.
  EXPECT_EQ(vm["level"].as<int>(), 2);
  EXPECT_EQ(vm.count("foo"), 0u);
}

TEST(CommandLine, ExtraParsers) {
  const po::options_description desc = test_options();
  // "%5" means --level=5.
  const po::ext_parser percent = [](const std::string& s) -> std::pair<std::string, std::string> {
    // The size check leaves a lone "%" to the normal parsers, as it has no value to pass on.
    if (s.size() > 1 && s[0] == '%') return {"level", s.substr(1)};
    // A pair with an empty name says that the token was not recognised. That is how "-v" still
    // reaches the normal parsers and becomes "verbose=".
    return {};
  };
  EXPECT_EQ(render(po::command_line_parser(po::split_unix("%5 -v")).options(desc).extra_parser(percent).run()),
            "level=5 verbose=");
  // A style parser that reads "+name" as --name.
  const po::style_parser plus = [](std::vector<std::string>& args) {
    std::vector<po::option> result;
    if (args.front().size() > 1 && args.front()[0] == '+') {
      result.push_back(po::option(args.front().substr(1), {}));
      // Only the name token is removed. For "+level 4" the option is returned without a value and
      // "4" stays in args; the command-line parser then attaches it, giving "level=4".
      args.erase(args.begin());
    }
    return result;
  };
  EXPECT_EQ(render(po::command_line_parser(po::split_unix("+help +level 4")).options(desc).extra_style_parser(plus).run()),
            "help= level=4");
}

TEST(CommandLine, ArgcArgvAndWideArguments) {
  const po::options_description desc = test_options();
  po::positional_options_description rest;
  rest.add("rest", -1);
  const char* argv[] = {"prog", "--level", "3", "rest"};
  EXPECT_EQ(render(po::command_line_parser(4, argv).options(desc).positional(rest).run()),
            "level=3 rest@0=rest");
  // With argc 3 the trailing "rest" is outside the range, so no positional description is needed.
  EXPECT_EQ(render(po::parse_command_line(3, argv, desc)), "level=3");
  EXPECT_EQ(render(po::parse_command_line(1, argv, desc)), "");
  // An argc of 0 has not even a program name to skip, and must give an empty result instead of a
  // range that starts past its end.
  EXPECT_EQ(render(po::parse_command_line(0, argv, desc)), "");

  const wchar_t* wargv[] = {L"prog", L"--output=\u00e9t\u00e9", L"\u20ac"};
  const po::wparsed_options wide =
      po::wcommand_line_parser(3, wargv).options(desc).positional(rest).run();
  // Fatal on mismatch, because the lines below index both options.
  ASSERT_EQ(wide.options.size(), 2u);
  EXPECT_EQ(wide.options[0].string_key, "output");
  EXPECT_EQ(wide.options[0].value, std::vector<std::wstring>{L"\u00e9t\u00e9"});
  EXPECT_EQ(wide.options[0].original_tokens, std::vector<std::wstring>{L"--output=\u00e9t\u00e9"});
  EXPECT_EQ(wide.options[1].value, std::vector<std::wstring>{L"\u20ac"});
  // The narrow copy kept beside the wide options is UTF-8: U+00E9 becomes the two bytes C3 A9.
  EXPECT_EQ(wide.utf8_encoded_options.options[0].value[0], "\xC3\xA9t\xC3\xA9");
  EXPECT_EQ(wide.m_options_prefix, cls::allow_long);
}

TEST(CommandLine, StyleIsCheckedBeforeItIsUsed) {
  struct row {
    int style;
    const char* message;
  };
  // Each row leaves out one required choice: how a long option gets its value, how a short one
  // gets its value, and which character introduces a short option.
  const row rows[] = {
      {cls::allow_long,
       "quarn::program_options misconfiguration: choose one or other of "
       "'command_line_style::long_allow_next' (whitespace separated arguments) or "
       "'command_line_style::long_allow_adjacent' ('=' separated arguments) for long options."},
      {cls::allow_short_options | cls::allow_dash_for_short,
       "quarn::program_options misconfiguration: choose one or other of "
       "'command_line_style::short_allow_next' (whitespace separated arguments) or "
       "'command_line_style::short_allow_adjacent' ('=' separated arguments) for short options."},
      {cls::allow_short_options | cls::short_allow_next,
       "quarn::program_options misconfiguration: choose one or other of "
       "'command_line_style::allow_slash_for_short' (slashes) or "
       "'command_line_style::allow_dash_for_short' (dashes) for short options."},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.style);
    po::detail::cmdline cmd(std::vector<std::string>{});
    try {
      cmd.style(r.style);
      FAIL() << "expected invalid_command_line_style";
    } catch (const po::invalid_command_line_style& e) {
      EXPECT_STREQ(e.what(), r.message);
    }
    // The rejected style must not have been kept. The prefix is still the one from the style in
    // force before the call.
    EXPECT_EQ(cmd.get_canonical_option_prefix(), cls::allow_long);
  }
  po::detail::cmdline cmd(std::vector<std::string>{});
  // Zero selects the default style instead of switching everything off, which is why abbreviations
  // are active afterwards.
  cmd.style(0);
  EXPECT_TRUE(cmd.is_style_active(cls::allow_abbreviation));
  // With long options removed, the prefix used in messages falls back to the dash of short
  // options.
  cmd.style(long_dash_short & ~cls::allow_long);
  EXPECT_EQ(cmd.get_canonical_option_prefix(), cls::allow_dash_for_short);
}

TEST(SplitUnix, QuotesEscapesAndSeparators) {
  struct row {
    const char* text;
    std::vector<std::string> tokens;
  };
  // The literals are escaped twice, once for C++ and once for split_unix. Adjacent quoted and
  // plain pieces join into one token, so 'it''s' gives "its". An escaped space does not split, \n
  // turns into a newline, and a quote left open runs to the end of the text.
  const row rows[] = {
      {"a \"b c\"  d\\ e", {"a", "b c", "d e"}},
      {"  a\t\tb  ", {"a", "b"}},
      {"''", {}},
      {"x\\ny 'it''s' \\\"q\\\"", {"x\ny", "its", "\"q\""}},
      {"unterminated 'quote here", {"unterminated", "quote here"}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.text);
    EXPECT_EQ(po::split_unix(r.text), r.tokens);
  }
  EXPECT_EQ(po::split_unix(std::wstring(L"a \u00e9\\ b")), (std::vector<std::wstring>{L"a", L"\u00e9 b"}));
  // With custom separators a doubled ";;" still yields no empty token between b and c.
  EXPECT_EQ(po::split_unix("a,b;;c", ",;", "", ""), (std::vector<std::string>{"a", "b", "c"}));
}

TEST(SplitUnix, BadEscapesCarryTheirThrowSite) {
  for (const char* text : {"abc\\", "a\\qb"}) {
    SCOPED_TRACE(text);
    try {
      po::split_unix(text);
      FAIL() << "expected escaped_list_error";
    } catch (const quarn::escaped_list_error& e) {
      // Both texts are four characters long. Index 3 is the trailing backslash in the first and
      // 'b' in the second, so it tells which message is due.
      EXPECT_STREQ(e.what(), text[3] == '\\' ? "cannot end with escape" : "unknown escape sequence");
      // The reference cast throws std::bad_cast if the error lacks the quarn::exception base,
      // which fails the test.
      const auto& located = dynamic_cast<const quarn::exception&>(e);
      EXPECT_STREQ(located.throw_function(), "do_escape");
      // Just a positive line is required, so edits to the library do not break the test.
      EXPECT_GT(located.throw_line(), 0);
    }
  }
}

}  // namespace
