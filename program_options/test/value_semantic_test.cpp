// Values: conversion of tokens to typed values, and the character conversions.
#include <quarn/program_options.hpp>

#include <gtest/gtest.h>

#include <istream>
#include <string>
#include <vector>

namespace po = quarn::program_options;

namespace demo {

// Turns tokens into typed values and checks either the value or the exact error text, for narrow
// and wide characters. parse_as() takes one token through description, parser, store and map and
// returns text, which lets a single table cover many types; this struct shows a type of the
// application going the same way through its stream operator. Other tests call value semantics,
// validators and character conversions directly. The last ones pair wide tokens with narrow types,
// where the conflict appears in store() in one case and only in notify() in another.
struct point {
  int x = 0;
  int y = 0;
};

// Reads "x,y".
std::istream& operator>>(std::istream& in, point& p) {
  char comma = 0;
  // The separator is checked only once the three reads have succeeded. For "3;4" they do, giving
  // 3, ';' and 4, so failbit must be set by hand for the caller to see a failure.
  if (in >> p.x >> comma >> p.y && comma != ',') in.setstate(std::ios::failbit);
  return in;
}

}  // namespace demo

namespace {

// Parses "--n <token>" into an option of type T and returns the value's text, or the error.
template <class T>
std::string parse_as(const std::string& token) {
  po::options_description desc;
  desc.add_options()("n", po::value<T>(), "");
  // Name and token are separate elements, so an empty token or one with blanks arrives unchanged,
  // and "-12" is taken as the value of --n.
  const std::vector<std::string> args = {"--n", token};
  po::variables_map vm;
  try {
    po::store(po::command_line_parser(args).options(desc).run(), vm);
  } catch (const po::error& e) {
    // Only library errors become text; another exception leaves the function and fails the test.
    // The prefix lets the table loop tell an error from a value.
    return std::string("error: ") + e.what();
  }
  // The stored type is exactly T, as as() requires. In the text an unsigned char appears as a
  // number, "255", a char as the character itself, and a bool as 1 or 0.
  return po::detail::value_text(vm["n"].as<T>());
}

using parser = std::string (*)(const std::string&);

// Values outside the type's range are refused, not wrapped or clamped. A 16-bit short ends at
// 32767, so 40000 fails; a 32-bit unsigned takes 4294967295 but not one more, and "-1" does not
// wrap round to it. A float ends near 3.4028e38, so 3.4e39 fails although a double could hold it.
TEST(Values, NumbersAreConvertedStrictly) {
  struct row {
    const char* type;
    // The instantiations of parse_as share one signature, so a plain function pointer lets rows
    // for different types sit in the same array.
    parser parse;
    const char* token;
    const char* expected;  // the value read back, or the error text after "error: "
  };
  // The whole token must be the number: blanks on either side, trailing letters, a hex prefix and
  // a second sign are errors, while a single leading plus is accepted. An empty token is an error
  // for int, with a text that leaves out the quoted argument, but means true for bool. Bool words
  // are compared without regard to case.
  const row rows[] = {
      {"int", parse_as<int>, "12", "12"},
      {"int", parse_as<int>, "+12", "12"},
      {"int", parse_as<int>, "-12", "-12"},
      {"int", parse_as<int>, "12abc", "the argument ('12abc') for option '--n' is invalid"},
      {"int", parse_as<int>, "", "the argument for option '--n' is invalid"},
      {"int", parse_as<int>, "99999999999999999999",
       "the argument ('99999999999999999999') for option '--n' is invalid"},
      {"int", parse_as<int>, " 1", "the argument (' 1') for option '--n' is invalid"},
      {"int", parse_as<int>, "1 ", "the argument ('1 ') for option '--n' is invalid"},
      {"int", parse_as<int>, "0x10", "the argument ('0x10') for option '--n' is invalid"},
      {"int", parse_as<int>, "+-5", "the argument ('+-5') for option '--n' is invalid"},
      {"int", parse_as<int>, "+", "the argument ('+') for option '--n' is invalid"},
      {"short", parse_as<short>, "40000", "the argument ('40000') for option '--n' is invalid"},
      {"unsigned", parse_as<unsigned>, "-1", "the argument ('-1') for option '--n' is invalid"},
      {"unsigned", parse_as<unsigned>, "4294967295", "4294967295"},
      {"unsigned", parse_as<unsigned>, "4294967296",
       "the argument ('4294967296') for option '--n' is invalid"},
      {"long long", parse_as<long long>, "-9223372036854775808", "-9223372036854775808"},
      {"unsigned char", parse_as<unsigned char>, "255", "255"},
      {"unsigned char", parse_as<unsigned char>, "256",
       "the argument ('256') for option '--n' is invalid"},
      {"double", parse_as<double>, "1.5", "1.5"},
      {"double", parse_as<double>, "-0.25", "-0.25"},
      {"double", parse_as<double>, "1e-3", "0.001"},
      {"double", parse_as<double>, "1e999", "the argument ('1e999') for option '--n' is invalid"},
      {"double", parse_as<double>, "1.5x", "the argument ('1.5x') for option '--n' is invalid"},
      {"float", parse_as<float>, "3.4e39", "the argument ('3.4e39') for option '--n' is invalid"},
      {"long double", parse_as<long double>, "0.5", "0.5"},
      {"char", parse_as<char>, "x", "x"},
      {"char", parse_as<char>, "xy", "the argument ('xy') for option '--n' is invalid"},
      {"bool", parse_as<bool>, "Yes", "1"},
      {"bool", parse_as<bool>, "TRUE", "1"},
      {"bool", parse_as<bool>, "On", "1"},
      {"bool", parse_as<bool>, "", "1"},
      {"bool", parse_as<bool>, "off", "0"},
      {"bool", parse_as<bool>, "No", "0"},
      {"bool", parse_as<bool>, "false", "0"},
      {"bool", parse_as<bool>, "0", "0"},
      {"bool", parse_as<bool>, "2",
       "the argument ('2') for option '--n' is invalid. Valid choices are 'on|off', 'yes|no', "
       "'1|0' and 'true|false'"},
      {"string", parse_as<std::string>, "a b", "a b"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(std::string(r.type) + " '" + r.token + "'");
    const std::string result = r.parse(r.token);
    const std::string expected = r.expected;
    // The seven characters of "error: " are cut off before comparing, since the rows leave them
    // out. A value where an error was expected still fails, because it is then compared with the
    // error text.
    if (result.rfind("error: ", 0) == 0)
      EXPECT_EQ(result.substr(7), expected);
    else
      EXPECT_EQ(result, expected);
  }
}

TEST(Values, ApplicationTypesReadTheWholeToken) {
  po::options_description desc;
  // The conversion uses the operator>> above, which argument-dependent lookup finds because it is
  // in the same namespace as the type.
  desc.add_options()("at", po::value<demo::point>(), "");
  po::variables_map vm;
  po::store(po::command_line_parser(std::vector<std::string>{"--at=3,4"}).options(desc).run(), vm);
  EXPECT_EQ(vm["at"].as<demo::point>().x, 3);
  EXPECT_EQ(vm["at"].as<demo::point>().y, 4);
  po::variables_map bad;
  // For "3,4z" the operator itself succeeds with 3 and 4; the unread "z" is what makes the option
  // invalid. The separate map keeps the earlier valid value out of this check.
  EXPECT_THROW(po::store(po::command_line_parser(std::vector<std::string>{"--at=3,4z"})
                             .options(desc)
                             .run(),
                         bad),
               po::invalid_option_value);
}

TEST(Values, SemanticNamesAndTokenCounts) {
  struct row {
    const char* name;
    po::value_semantic* semantic;
    const char* shown;
    unsigned min_tokens, max_tokens;
  };
  // An implicit value makes the argument optional, so min_tokens drops to 0 and the name gets
  // square brackets. A default is appended in parentheses, shown by its own text when one is
  // given. bool_switch() takes no tokens and has false as its default, hence "(=0)". Multitoken
  // sets no practical limit and reports the largest 32-bit unsigned number.
  const row rows[] = {
      {"plain", po::value<int>(), "arg", 1, 1},
      {"default", po::value<int>()->default_value(3), "arg (=3)", 1, 1},
      {"named default", po::value<int>()->default_value(3)->value_name("n"), "n (=3)", 1, 1},
      {"text default", po::value<int>()->default_value(3, "three"), "arg (=three)", 1, 1},
      {"implicit", po::value<int>()->implicit_value(7), "[=arg(=7)]", 0, 1},
      {"implicit and default", po::value<int>()->implicit_value(7)->default_value(1),
       "[=arg(=7)] (=1)", 0, 1},
      {"multitoken", po::value<std::vector<int>>()->multitoken(), "arg", 1, 0xFFFFFFFFu},
      {"zero tokens", po::value<int>()->zero_tokens(), "arg", 0, 0},
      {"switch", po::bool_switch(), "arg (=0)", 0, 0},
      {"untyped", new po::untyped_value(false), "arg", 1, 1},
      {"untyped without tokens", new po::untyped_value(true), "arg", 0, 0},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    // No description takes these objects over, so the loop must delete them. The checks are EXPECT
    // and do not leave the loop early, so the later rows are freed too.
    const std::unique_ptr<po::value_semantic> owner(r.semantic);
    EXPECT_EQ(r.semantic->name(), r.shown);
    EXPECT_EQ(r.semantic->min_tokens(), r.min_tokens);
    EXPECT_EQ(r.semantic->max_tokens(), r.max_tokens);
  }
}

TEST(Values, UntypedValueTakesOneToken) {
  po::untyped_value v;
  quarn::any store;
  // The rejected call leaves the store empty, which is why the next one succeeds. Once the store
  // holds "a", a further parse counts as a repeated option, even with a single token.
  EXPECT_THROW(v.parse(store, {"a", "b"}, false), po::multiple_values);
  v.parse(store, {"a"}, false);
  EXPECT_EQ(quarn::any_cast<std::string>(store), "a");
  EXPECT_THROW(v.parse(store, {"b"}, false), po::multiple_occurrences);
}

TEST(Values, SingleStringCountsTokens) {
  using po::validators::single_string;
  // Only two gets the initialiser; none is an empty vector.
  const std::vector<std::string> none, two = {"a", "b"};
  // The second argument permits an empty list, which gives an empty string. Without it, the same
  // list is reported as value_required below.
  EXPECT_EQ(single_string(none, true), "");
  try {
    single_string(none);
    FAIL();
  } catch (const po::validation_error& e) {
    EXPECT_EQ(e.kind(), po::validation_error::value_required);
    EXPECT_STREQ(e.what(), "option requires at least one argument");
  }
  try {
    single_string(two);
    FAIL();
  } catch (const po::validation_error& e) {
    EXPECT_EQ(e.kind(), po::validation_error::too_many_values);
  }
}

TEST(Conversions, Utf8RoundTripAndFailures) {
  EXPECT_EQ(quarn::to_utf8(L"\u00e9t\u00e9 \u20ac"), "\xC3\xA9t\xC3\xA9 \xE2\x82\xAC");
  EXPECT_EQ(quarn::from_utf8("\xC3\xA9t\xC3\xA9 \xE2\x82\xAC"), L"\u00e9t\u00e9 \u20ac");
  // The three-byte euro sign follows 1000 single bytes, so the conversion must get through 1003
  // bytes and 1001 characters without losing the end.
  const std::string long_text(1000, 'x');
  EXPECT_EQ(quarn::to_utf8(quarn::from_utf8(long_text + "\xE2\x82\xAC")), long_text + "\xE2\x82\xAC");
  // The inputs are a continuation byte with no lead byte, a three-byte sequence cut short after
  // valid text, and a byte that UTF-8 does not use. Valid text in front does not give a partial
  // result; the call throws.
  for (const char* bad : {"\x80", "ok\xE2\x82", "\xFF"}) {
    SCOPED_TRACE(bad);
    try {
      quarn::from_utf8(bad);
      FAIL() << "expected a conversion failure";
    } catch (const std::logic_error& e) {
      EXPECT_STREQ(e.what(), "character conversion failed");
    }
  }
  // The internal form is UTF-8: wide text is encoded into it, and narrow text is passed through as
  // it is.
  EXPECT_EQ(po::to_internal(L"a\u00e9"), "a\xC3\xA9");
  EXPECT_EQ(po::to_internal(std::string("x")), "x");
  // The "C" locale is ASCII: plain text passes, other characters do not.
  EXPECT_EQ(quarn::from_local_8_bit("abc"), L"abc");
  EXPECT_EQ(quarn::to_local_8_bit(L"abc"), "abc");
}

TEST(Values, WideValues) {
  po::options_description desc;
  std::wstring name;
  int level = 0;
  desc.add_options()("name", po::wvalue<std::wstring>(&name), "")("level", po::wvalue<int>(&level), "")
      ("flag", po::wvalue<bool>(), "");
  const std::vector<std::wstring> args = {L"--name=\u00e9t\u00e9", L"--level", L"7", L"--flag=YES"};
  po::variables_map vm;
  po::store(po::wcommand_line_parser(args).options(desc).run(), vm);
  // store() fills only the map; notify() copies the values into name and level, so it has to come
  // before the checks on them. flag has no variable and is read from the map.
  po::notify(vm);
  EXPECT_EQ(name, L"\u00e9t\u00e9");
  EXPECT_EQ(level, 7);
  EXPECT_TRUE(vm["flag"].as<bool>());
}

// A wide token read for a std::string target is kept as a std::wstring; using it as a
// std::string must fail cleanly instead of reading a value that is not there.
TEST(Values, ValueOfAnotherTypeIsAnError) {
  po::options_description desc;
  std::string target;
  desc.add_options()("name", po::wvalue<std::string>(&target), "");
  po::variables_map vm;
  // Storing succeeds here, because nothing yet needs the value as a std::string.
  po::store(po::wcommand_line_parser(std::vector<std::wstring>{L"--name=x"}).options(desc).run(), vm);
  EXPECT_EQ(vm["name"].as<std::wstring>(), L"x");
  EXPECT_THROW(vm["name"].as<std::string>(), quarn::bad_any_cast);
  try {
    // Copying into target needs the declared type, so the mismatch surfaces now, as a validation
    // error and not as a bad cast.
    po::notify(vm);
    FAIL() << "expected a validation error";
  } catch (const po::validation_error& e) {
    EXPECT_EQ(e.kind(), po::validation_error::option_not_valid);
    EXPECT_STREQ(e.what(), "option 'name' is not valid");
  }
}

TEST(Values, VectorOfAnotherElementTypeIsAnError) {
  po::options_description desc;
  desc.add_options()("names", po::wvalue<std::vector<std::string>>(), "");
  po::variables_map vm;
  try {
    // Unlike the single string above, a vector is rejected while storing, and the text then shows
    // the option with its dashes.
    po::store(po::wcommand_line_parser(std::vector<std::wstring>{L"--names=x"}).options(desc).run(), vm);
    FAIL() << "expected a validation error";
  } catch (const po::validation_error& e) {
    EXPECT_STREQ(e.what(), "option '--names' is not valid");
  }
}

TEST(Values, WideBoolRejectsWithALocalText) {
  quarn::any store;
  try {
    // The null pointer is there for its type, which selects the bool overload.
    po::validate(store, std::vector<std::wstring>{L"maybe"}, static_cast<bool*>(nullptr), 0);
    FAIL();
  } catch (const po::invalid_bool_value& e) {
    // Only the first 22 characters are compared, up to the closing parenthesis after the quoted
    // token.
    EXPECT_EQ(std::string(e.what()).substr(0, 22), "the argument ('maybe')");
  }
  try {
    po::validate(store, std::vector<std::wstring>{L"\u20ac"}, static_cast<bool*>(nullptr), 0);
    FAIL();
  } catch (const po::invalid_bool_value& e) {
    // The "C" locale cannot represent the euro sign, so a placeholder stands in the message and
    // the caller still gets invalid_bool_value, not a conversion failure. The 48 characters
    // compared end at the closing quote.
    EXPECT_EQ(std::string(e.what()).substr(0, 48),
              "the argument ('<unrepresentable unicode string>'");
  }
}

}  // namespace
