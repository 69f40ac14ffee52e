// Mistakes a user or a program makes, each reported with its error type and a text that names
// what was wrong: stray positional arguments, environment variables that are not options, and
// values read as the wrong type.
#include <quarn/program_options.hpp>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

namespace po = quarn::program_options;

namespace {

// Provokes mistakes on purpose and compares the exception's type and full text with what is
// expected. Small helpers parse and store against the options built here, and text_of() turns the
// outcome of an action into a string, so that one table can hold unrelated failures. The actions
// run while that table is being initialised, so the environment variables have to be set before
// it. The remaining tests check what a caller can still do afterwards: collect the stray
// arguments, or read a value with its right type.
po::options_description level_only() {
  po::options_description desc;
  desc.add_options()
      ("level,l", po::value<int>(), "")
      ("name", po::value<std::string>(), "")
      ("path", po::value<std::vector<std::string>>(), "");
  return desc;
}

// Element 0 is the program name, and callers pass the length 5 by hand, so a change here must be
// carried to those calls.
const char* const stray_arguments[] = {"prog", "extra1", "extra2", "--level", "5"};
const wchar_t* const wide_stray_arguments[] = {L"prog", L"extra1", L"extra2", L"--level", L"5"};

// Sets environment variables for the life of the object.
class scoped_environment {
 public:
  // The list is taken by value and moved in, so the object owns the names it needs again in its
  // destructor.
  explicit scoped_environment(std::vector<std::pair<std::string, std::string>> variables)
      : variables_(std::move(variables)) {
    for (const auto& [name, value] : variables_) ::setenv(name.c_str(), value.c_str(), 1);
  }
  ~scoped_environment() {
    for (const auto& variable : variables_) ::unsetenv(variable.first.c_str());
  }
  // Two copies would unset the same variables, and the first to die would remove them under the
  // other.
  scoped_environment(const scoped_environment&) = delete;
  scoped_environment& operator=(const scoped_environment&) = delete;

 private:
  std::vector<std::pair<std::string, std::string>> variables_;
};

void store_environment(
    const std::function<po::parsed_options(const po::options_description&)>& parse) {
  // Parsed options hold a pointer to their description, so it has to live until store() is done.
  const po::options_description desc = level_only();
  po::variables_map vm;
  po::store(parse(desc), vm);
}

po::variables_map stored(const std::vector<std::string>& args) {
  // Static, so it is built once and outlives the maps returned from here.
  static const po::options_description desc = level_only();
  po::variables_map vm;
  // notify() is not called: values can be read from the map straight after store().
  po::store(po::command_line_parser(args).options(desc).run(), vm);
  return vm;
}

// Runs the action; the text of the exception of type Error it throws, or a note that it threw
// something else or nothing.
template <class Error>
std::string text_of(const std::function<void()>& action) {
  // The handler for Error comes first and also accepts types derived from it. Another standard
  // exception yields a text starting with "other exception: ", which no expected text matches, so
  // a wrong type fails the comparison as well.
  try {
    action();
  } catch (const Error& e) {
    return e.what();
  } catch (const std::exception& e) {
    return std::string("other exception: ") + typeid(e).name() + ": " + e.what();
  }
  return "no exception";
}

struct error_case {
  const char* name;
  // Owned, because it is produced at run time, while the other two fields point to literals.
  std::string text;
  const char* expected;
};

TEST(UserErrors, MessagesNameTheCause) {
  // Declared before the table because its rows parse the environment as they are built. With the
  // prefix, POTEST_COLOUR becomes colour, which is no option, while POTEST_LEVEL becomes a valid
  // level.
  const scoped_environment environment({{"POTEST_COLOUR", "red"}, {"POTEST_LEVEL", "3"}});
  const po::options_description desc = level_only();
  // The expected texts quote both the derived option name and the variable it came from. In the
  // type mismatch rows the text gives the requested type first and the held type last: level holds
  // an int, so as<std::string> fails. One row catches std::bad_any_cast to show that the library's
  // own exception can be handled as the standard one.
  const error_case cases[] = {
      {"positional arguments without a positional description",
       text_of<po::too_many_positional_options_error>(
           [&] { po::command_line_parser(5, stray_arguments).options(desc).run(); }),
       "too many positional options have been specified on the command line"},
      {"the same through parse_command_line", text_of<po::too_many_positional_options_error>([&] {
         po::parse_command_line(5, stray_arguments, desc);
       }),
       "too many positional options have been specified on the command line"},
      {"the same with wide arguments", text_of<po::too_many_positional_options_error>([&] {
         po::wcommand_line_parser(5, wide_stray_arguments).options(desc).run();
       }),
       "too many positional options have been specified on the command line"},
      {"a prefixed variable that is not an option", text_of<po::unknown_option>([] {
         store_environment([](auto& options) { return po::parse_environment(options, "POTEST_"); });
       }),
       "unrecognised option 'colour (from environment variable POTEST_COLOUR)'"},
      {"a custom mapper's name that is not an option", text_of<po::unknown_option>([] {
         store_environment([](auto& options) {
           return po::parse_environment(options, [](const std::string& variable) {
             return variable == "POTEST_LEVEL" ? std::string("verbosity") : std::string();
           });
         });
       }),
       "unrecognised option 'verbosity (from environment variable POTEST_LEVEL)'"},
      {"a value read as the wrong type", text_of<quarn::bad_any_cast>([] {
         stored({"--level", "5"})["level"].as<std::string>();
       }),
       "quarn::program_options::variable_value::as<std::string>: the value has type int"},
      {"a string read as a number", text_of<std::bad_any_cast>([] {
         stored({"--name", "x"})["name"].as<long>();
       }),
       "quarn::program_options::variable_value::as<long>: the value has type std::string"},
      {"a list read as one string", text_of<quarn::bad_any_cast>([] {
         stored({"--path", "a"})["path"].as<std::string>();
       }),
       "quarn::program_options::variable_value::as<std::string>: the value has type "
       "std::vector<std::string, std::allocator<std::string > >"},
      {"an option that was not given",
       text_of<quarn::bad_any_cast>([] { stored({})["level"].as<int>(); }),
       "quarn::program_options::variable_value::as<int>: there is no value (the option was not "
       "given and has no default)"},
  };
  for (const error_case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.text, c.expected);
  }
}

TEST(UserErrors, UnregisteredParsesKeepPositionalArgumentsForTheNextParser) {
  const po::options_description desc = level_only();
  const po::parsed_options parsed =
      po::command_line_parser(5, stray_arguments).options(desc).allow_unregistered().run();
  // The same arguments are an error in the table above; allow_unregistered() lets them through.
  // --level and its 5 belong to a registered option, so they are not in the list.
  EXPECT_EQ(po::collect_unrecognized(parsed.options, po::include_positional),
            (std::vector<std::string>{"extra1", "extra2"}));
}

TEST(UserErrors, TheWrongTypeCanStillBeCaughtAsBadAnyCast) {
  const po::variables_map vm = stored({"--level", "5"});
  // as() demands the exact stored type and does not convert, so even int to double throws. The
  // failed read leaves the value intact, as the next line shows.
  EXPECT_THROW(vm["level"].as<double>(), std::bad_any_cast);
  EXPECT_EQ(vm["level"].as<int>(), 5);
  po::variables_map writable = stored({"--level", "5"});
  EXPECT_THROW(writable.at("level").as<short>(), quarn::bad_any_cast);
  // On a map that is not const, as() returns a reference into the stored value, so the assignment
  // changes what later lookups see.
  writable.at("level").as<int>() = 7;
  EXPECT_EQ(writable["level"].as<int>(), 7);
}

}  // namespace
