// Error messages: templates, placeholders and the context the parsers attach.
#include <quarn/program_options.hpp>

#include <gtest/gtest.h>

#include <string>

namespace po = quarn::program_options;
namespace style = po::command_line_style;

namespace {

// Checks the text that option errors build from a template plus the context attached later: option
// name, original token and prefix style. The cases follow that order, creating an error, calling
// attach_context() and then reading what(). They also cover lists of alternatives, values that
// look like placeholders, the fallback when substitution fails, and errors whose text is fixed.
// The last test checks the type under which errors are thrown.
TEST(ErrorMessages, ContextFillsTheTemplate) {
  struct row {
    const char* name;
    // Stored by value as the base class, so the derived part is sliced off. The rows therefore
    // show what the base class does with the template and context it holds.
    po::error_with_option_name error;
    const char* option;
    const char* token;
    int style;
    const char* expected;
  };
  // The style decides how the name is written: "-l" becomes '/l' in slash style, and with style 0
  // "--level" loses its dashes. Without context the quoted name disappears completely, and an
  // empty value drops the parenthesised part. unknown_option has no name to show, so it prints the
  // token.
  const row rows[] = {
      {"long style", po::multiple_occurrences(), "input", "--input=x", style::allow_long,
       "option '--input' cannot be specified more than once"},
      {"no context", po::multiple_occurrences(), "", "", 0,
       "option cannot be specified more than once"},
      {"empty value", po::invalid_option_value(""), "num", "--num", style::allow_long,
       "the argument for option '--num' is invalid"},
      {"value", po::invalid_option_value("x1"), "num", "--num=x1", style::allow_long,
       "the argument ('x1') for option '--num' is invalid"},
      {"short style shows the typed letter", po::multiple_values(), "-l", "-l3",
       style::allow_dash_for_short, "option '-l' only takes a single argument"},
      {"slash style", po::multiple_values(), "-l", "/l3", style::allow_slash_for_short,
       "option '/l' only takes a single argument"},
      {"disguised long", po::multiple_values(), "level", "-level", style::allow_long_disguise,
       "option '-level' only takes a single argument"},
      {"no style strips dashes", po::multiple_values(), "--level", "", 0,
       "option 'level' only takes a single argument"},
      {"unknown shows the token", po::unknown_option(), "", "--colour=red",
       style::allow_long, "unrecognised option '--colour=red'"},
      {"required", po::required_option("--input"), "", "--input", style::allow_long,
       "the option '--input' is required but missing"},
      {"bool", po::invalid_bool_value("2"), "flag", "--flag=2", style::allow_long,
       "the argument ('2') for option '--flag' is invalid. Valid choices are 'on|off', "
       "'yes|no', '1|0' and 'true|false'"},
      {"missing argument",
       po::invalid_command_line_syntax(po::invalid_syntax::missing_argument), "level",
       "--level", style::allow_long,
       "the required argument for option '--level' is missing"},
      {"unknown syntax kind",
       po::invalid_syntax(static_cast<po::invalid_syntax::kind_t>(99)), "x", "x", 0,
       "unknown command line syntax error for '%s'"},
      {"unknown validation kind",
       po::validation_error(static_cast<po::validation_error::kind_t>(99)), "x", "x", 0,
       "unknown error"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    // A copy, because attach_context() changes the error and the rows are const.
    po::error_with_option_name e = r.error;
    // Skipped when nothing is set, so the "no context" row tests an error that has never been
    // given any context.
    if (*r.option || *r.token || r.style) e.attach_context(r.option, r.token, r.style);
    EXPECT_STREQ(e.what(), r.expected);
  }
}

TEST(ErrorMessages, WhatRebuildsFromTheCurrentContext) {
  po::multiple_occurrences e;
  EXPECT_STREQ(e.what(), "option cannot be specified more than once");
  e.attach_context("level", "--level", style::allow_long);
  EXPECT_STREQ(e.what(), "option '--level' cannot be specified more than once");
  // Changing just the style is enough to change the text. what() has been called twice by now, so
  // a message cached from an earlier call would show up here.
  e.put_prefix_style(0);
  EXPECT_STREQ(e.what(), "option 'level' cannot be specified more than once");
}

TEST(ErrorMessages, AmbiguousListsTheAlternatives) {
  // The alternatives are given unsorted and with "a" twice; the message sorts them and lists each
  // once.
  po::ambiguous_option three({"c", "a", "b", "a"});
  three.attach_context("x", "--x", style::allow_long);
  EXPECT_STREQ(three.what(), "option '--x' is ambiguous and matches '--a', '--b', and '--c'");

  // After duplicates are removed one name is left, and it equals the option itself, so a list
  // would say nothing and another wording is used.
  po::ambiguous_option same({"x", "x"});
  same.attach_context("x", "--x", style::allow_long);
  EXPECT_STREQ(same.what(), "option '--x' is ambiguous and matches different versions of '--x'");

  // In a short style the alternatives are left out.
  po::ambiguous_option short_style({"a", "b"});
  short_style.attach_context("-a", "-a", style::allow_dash_for_short);
  EXPECT_STREQ(short_style.what(), "option '-a' is ambiguous");
}

TEST(ErrorMessages, ValueHoldingItsOwnPlaceholderIsInsertedOnce) {
  // The value is itself the text of a placeholder. Replacing until no placeholder remained would
  // never end, so the inserted text must not be scanned again.
  po::invalid_option_value e("%value%");
  e.attach_context("num", "--num", style::allow_long);
  EXPECT_STREQ(e.what(), "the argument ('%value%') for option '--num' is invalid");
}

// what() must not throw: an unknown prefix style makes the substitution fail, and the template
// is returned instead.
TEST(ErrorMessages, WhatFallsBackToTheTemplate) {
  po::multiple_occurrences e;
  // allow_short_options is a valid style flag but not one of the prefix styles, so no prefix can
  // be chosen for it.
  e.attach_context("x", "--x", style::allow_short_options);
  EXPECT_STREQ(e.what(), "option '%canonical_option%' cannot be specified more than once");
  try {
    // Called directly, the same lookup lets its exception out, unlike what() above.
    e.get_canonical_option_prefix();
    FAIL() << "expected std::logic_error";
  } catch (const std::logic_error& error) {
    EXPECT_STREQ(error.what(),
                 "error_with_option_name::m_option_style can only be one of [0, "
                 "allow_dash_for_short, allow_slash_for_short, allow_long_disguise or "
                 "allow_long]");
  }
}

TEST(ErrorMessages, FixedTexts) {
  EXPECT_STREQ(po::too_many_positional_options_error().what(),
               "too many positional options have been specified on the command line");
  EXPECT_STREQ(po::reading_file("a.conf").what(),
               "can not read options configuration file 'a.conf'");
  // The offending line and the kind remain readable on their own, so callers need not take the
  // message apart.
  const po::invalid_config_file_syntax line("a b", po::invalid_syntax::bad_config_line);
  EXPECT_STREQ(line.what(), "the options configuration file contains an invalid line 'a b'");
  EXPECT_EQ(line.offending_tokens(), "a b");
  EXPECT_EQ(line.kind(), po::invalid_syntax::bad_config_line);
}

TEST(ErrorMessages, ErrorsAreThrownWrapped) {
  po::options_description desc;
  try {
    // The description is empty, so the lookup has nothing to match.
    desc.find("x", false);
    FAIL() << "expected unknown_option";
  } catch (const quarn::exception& e) {
    // The thrown object has both quarn::exception and po::unknown_option as bases. It is caught
    // through the first and cast across to the second; the pointer form gives null instead of
    // throwing if that fails.
    EXPECT_NE(dynamic_cast<const po::unknown_option*>(&e), nullptr);
  }
}

}  // namespace
