// Configuration files and the environment.
#include <quarn/program_options.hpp>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace po = quarn::program_options;

namespace {

// Feeds configuration text, files on disk and environment variables to the parsers and checks the
// options or errors they produce. In-memory cases go through parse() and render(), which turn
// either outcome into one string. The ConfigFiles fixture gives a test its own temporary
// directory, and the Environment fixture sets process-wide variables and removes them again. Where
// typed values matter, tests go on to store() the parsed options in a variables_map, which
// converts the text.
po::options_description config_options() {
  po::options_description desc;
  desc.add_options()
      ("name", po::value<std::string>(), "")
      ("flag", po::value<bool>(), "")
      ("server.port", po::value<int>(), "")
      ("server.host", po::value<std::string>(), "")
      ("plugin.*", po::value<std::string>(), "")
      ("include", po::value<std::vector<std::string>>()->composing(), "");
  return desc;
}

// "key=value" for each option, "?" marking unregistered ones.
std::string render(const po::parsed_options& parsed) {
  std::string text;
  for (const po::option& opt : parsed.options) {
    if (!text.empty()) text += ' ';
    // A config entry is expected to carry a value even when it is empty, as with "flag =". Using
    // at() turns a missing one into an exception instead of undefined behaviour.
    text += opt.string_key + (opt.unregistered ? "?" : "") + "=" + opt.value.at(0);
  }
  return text;
}

// The description stays alive until render() has finished, because the parsed options may refer to
// it. Parser errors are returned as "error: " plus the message, so the table needs a single
// expected column.
std::string parse(const std::string& content, bool allow_unregistered = false) {
  const po::options_description desc = config_options();
  std::istringstream in(content);
  try {
    return render(po::parse_config_file(in, desc, allow_unregistered));
  } catch (const po::error& e) {
    return std::string("error: ") + e.what();
  }
}

TEST(ConfigFile, Syntax) {
  struct row {
    const char* name;
    // A std::string and not a C string, because one row has a NUL byte inside the value. Its
    // explicit length of 9 covers "name=a", the NUL, "b" and the newline.
    std::string content;
    bool allow_unregistered;
    std::string expected;
  };
  // The comment is cut at '#' before trimming, so "name = a # note" becomes "name = a " and then
  // "a". The first '=' splits the line and later ones belong to the value. "[server.]" gets no
  // second dot. A byte-order mark is dropped just at the start of the stream. The literal before
  // "flag" is split in two because 'f' is a hex digit and would otherwise extend the \xBF escape.
  const row rows[] = {
      {"comments and blank lines", "# only a comment\n\n   \n\t# another\n", false, ""},
      {"trimmed value and comment", "name = a # note\n", false, "name=a"},
      {"comment cut comes first", "name=a#b\n", false, "name=a"},
      {"value with equal signs", "name = a=b=c\r\n", false, "name=a=b=c"},
      {"empty value", "flag =\n", false, "flag="},
      {"sections", "name=x\n[server]\nport=80\nhost = example\n", false,
       "name=x server.port=80 server.host=example"},
      {"section with dot", "[server.]\nport=81\n", false, "server.port=81"},
      {"empty section returns to no prefix", "[server]\nport=1\n[]\nname=n\n", false,
       "server.port=1 name=n"},
      {"wildcard", "[plugin]\nzip=on\n", false, "plugin.zip=on"},
      {"no newline at the end", "name=last", false, "name=last"},
      {"NUL byte in a value", std::string("name=a\0b\n", 9), false, std::string("name=a\0b", 8)},
      {"unknown name", "colour=red\n", false, "error: unrecognised option 'colour'"},
      {"unknown name allowed", "colour=red\nname=x\n", true, "colour?=red name=x"},
      {"wildcard prefix alone", "plugin.=x\n", false, "error: unrecognised option 'plugin.'"},
      {"line without equal sign", "name=x\njust words\n", false,
       "error: the options configuration file contains an invalid line 'just words'"},
      {"unterminated section", "[server\nport=80\n", false,
       "error: the options configuration file contains an invalid line '[server'"},
      {"byte-order mark", "\xEF\xBB\xBFname=bom\n", false, "name=bom"},
      {"byte-order mark before a comment", "\xEF\xBB\xBF# saved by an editor\nname=x\n", false,
       "name=x"},
      {"byte-order mark before a section", "\xEF\xBB\xBF[server]\nport=80\n", false,
       "server.port=80"},
      {"byte-order mark later is text", "name=x\n\xEF\xBB\xBF" "flag=1\n", false,
       "error: unrecognised option '\xEF\xBB\xBF" "flag'"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(parse(r.content, r.allow_unregistered), r.expected);
  }
}

TEST(ConfigFile, VeryLongLine) {
  // 1 << 20 is 1,048,576 characters on one line, which must arrive whole. The value has no '#' or
  // blanks, so neither comment cutting nor trimming can shorten it.
  const std::string value(1 << 20, 'v');
  EXPECT_EQ(parse("name=" + value + "\n"), "name=" + value);
}

TEST(ConfigFile, OptionsWithoutLongNamesAreRefused) {
  po::options_description desc;
  // ",x" has no long name and so no key it could be written under in a file. The stream itself is
  // valid, which shows that the description causes the refusal.
  desc.add_options()("name", po::value<std::string>(), "")(",x", po::value<int>(), "");
  std::istringstream in("name=a\n");
  try {
    po::parse_config_file(in, desc);
    FAIL() << "expected an error";
  } catch (const po::error& e) {
    EXPECT_STREQ(e.what(),
                 "abbreviated option names are not permitted in options configuration files");
  }
}

TEST(ConfigFile, OverlappingWildcardsAreRefused) {
  po::options_description desc;
  // "a.*" covers everything that begins with "a.", so a key such as "a.bc" would match both
  // patterns. The parser refuses the pair up front instead of choosing one.
  desc.add_options()("a.*", po::value<std::string>(), "")("a.b*", po::value<std::string>(), "");
  std::istringstream in("");
  try {
    po::parse_config_file(in, desc);
    FAIL() << "expected an error";
  } catch (const po::error& e) {
    EXPECT_STREQ(e.what(),
                 "options 'a.b*' and 'a.*' will both match the same arguments from the "
                 "configuration file");
  }
}

TEST(ConfigFile, WideStream) {
  const po::options_description desc = config_options();
  std::wistringstream in(L"name = \u00e9t\u00e9\n[server]\nport=8080\n");
  const po::wparsed_options parsed = po::parse_config_file(in, desc);
  // Fatal on mismatch, because the next lines index both options.
  ASSERT_EQ(parsed.options.size(), 2u);
  EXPECT_EQ(parsed.options[0].value[0], L"\u00e9t\u00e9");
  EXPECT_EQ(parsed.options[1].string_key, "server.port");
  // A narrow value receives the text in the locale's encoding, and the "C" locale has no é.
  po::variables_map vm;
  // The parse succeeded; it is the conversion to a narrow std::string during store() that fails.
  // The same map is used again below and still accepts the port.
  EXPECT_THROW(po::store(parsed, vm), std::logic_error);
  // In a wide stream the byte-order mark is the single character U+FEFF and not three bytes, so it
  // has to be recognised in that form too. If it stayed, the line would not begin with '[' and the
  // section would be missed.
  std::wistringstream ascii(L"\uFEFF[server]\nport=8080\n");
  po::store(po::parse_config_file(ascii, desc), vm);
  EXPECT_EQ(vm["server.port"].as<int>(), 8080);
}

// Creates a directory for each test and deletes it with its contents afterwards. The name joins
// the process id and the test name, so tests running in parallel processes do not touch each
// other's files.
class ConfigFiles : public ::testing::Test {
 protected:
  ConfigFiles()
      : dir(std::filesystem::temp_directory_path() /
            ("po-config-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
    std::filesystem::create_directories(dir);
  }
  ~ConfigFiles() override { std::filesystem::remove_all(dir); }

  std::string write(const std::string& name, const std::string& content) {
    const std::filesystem::path path = dir / name;
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before its path is returned.
    std::ofstream(path) << content;
    return path.string();
  }

  std::filesystem::path dir;
  po::options_description desc = config_options();
};

TEST_F(ConfigFiles, SeveralFilesCompose) {
  const std::string user = write("user.conf", "name=user\ninclude=/u\n");
  const std::string system = write("system.conf", "name=system\ninclude=/s\n[server]\nport=1\n");
  po::variables_map vm;
  // The character type is given explicitly because it cannot be deduced from a file name. The user
  // file has to be stored first: the first value stored for "name" wins, so "user" beats "system".
  po::store(po::parse_config_file<char>(user.c_str(), desc), vm);
  po::store(po::parse_config_file<char>(system.c_str(), desc), vm);
  po::notify(vm);
  EXPECT_EQ(vm["name"].as<std::string>(), "user");
  // "include" is declared composing(), so the second store() appends to it instead of being
  // ignored, and the values follow the order of the calls.
  EXPECT_EQ(vm["include"].as<std::vector<std::string>>(), (std::vector<std::string>{"/u", "/s"}));
  EXPECT_EQ(vm["server.port"].as<int>(), 1);
  const po::wparsed_options wide = po::parse_config_file<wchar_t>(user.c_str(), desc);
  EXPECT_EQ(wide.options[0].value[0], L"user");
}

TEST_F(ConfigFiles, UnreadableFilesAreReported) {
  const std::string missing = (dir / "missing.conf").string();
  // The second name is the directory itself. It exists but cannot be read as a file, and must be
  // reported just like a missing one.
  for (const std::string& name : {missing, dir.string()}) {
    SCOPED_TRACE(name);
    try {
      po::parse_config_file<char>(name.c_str(), desc);
      FAIL() << "expected reading_file";
    } catch (const po::reading_file& e) {
      EXPECT_EQ(e.what(), "can not read options configuration file '" + name + "'");
    }
  }
}

// Invalid UTF-8 in a file read as wide text fails the conversion instead of passing garbage on.
TEST_F(ConfigFiles, InvalidUtf8InAWideParse) {
  // The bytes FF and FE never occur in valid UTF-8.
  const std::string file = write("bad.conf", "name=\xFF\xFE\n");
  std::ifstream in(file);
  // The narrow parse passes bytes through without checking their encoding, so it succeeds. The
  // failure belongs to the conversion to wide options below.
  const po::parsed_options narrow = po::parse_config_file(in, desc);
  try {
    const po::wparsed_options wide(narrow);
    FAIL() << "expected a conversion failure";
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "character conversion failed");
  }
}

// Sets one variable that should match and two that should not: "POTEST_" has nothing after the
// prefix, and "OTHER_POTEST_NAME" has the prefix in the middle.
class Environment : public ::testing::Test {
 protected:
  Environment() {
    desc.add_options()("log_level", po::value<int>(), "")("name", po::value<std::string>(), "");
    ::setenv("POTEST_LOG_LEVEL", "3", 1);
    ::setenv("POTEST_", "ignored", 1);
    ::setenv("OTHER_POTEST_NAME", "ignored", 1);
  }
  // The environment is shared by the whole process, so leftovers would reach later tests.
  // POTEST_BOGUS is set by just one test, but unsetting an absent variable does no harm.
  ~Environment() override {
    ::unsetenv("POTEST_LOG_LEVEL");
    ::unsetenv("POTEST_");
    ::unsetenv("OTHER_POTEST_NAME");
    ::unsetenv("POTEST_BOGUS");
  }
  po::options_description desc;
};

TEST_F(Environment, PrefixMapping) {
  // The prefix is removed and the rest is put in lower case, so POTEST_LOG_LEVEL maps to
  // "log_level".
  const po::parsed_options parsed = po::parse_environment(desc, "POTEST_");
  ASSERT_EQ(parsed.options.size(), 1u);
  EXPECT_EQ(parsed.options[0].string_key, "log_level");
  EXPECT_EQ(parsed.options[0].value, std::vector<std::string>{"3"});
  // No command-line token stands behind the value, and the prefix style of 0 below makes messages
  // show the bare name without dashes.
  EXPECT_TRUE(parsed.options[0].original_tokens.empty());
  EXPECT_EQ(parsed.m_options_prefix, 0);
  po::variables_map vm;
  po::store(parsed, vm);
  EXPECT_EQ(vm["log_level"].as<int>(), 3);
}

TEST_F(Environment, CustomMapperAndErrors) {
  // The mapper returns the option name for a variable, or an empty string to skip it. Here it
  // accepts the one variable that the prefix form ignores, whose value happens to be the text
  // "ignored".
  const po::parsed_options parsed = po::parse_environment(desc, [](const std::string& name) {
    return name == "OTHER_POTEST_NAME" ? std::string("name") : std::string();
  });
  po::variables_map vm;
  po::store(parsed, vm);
  EXPECT_EQ(vm["name"].as<std::string>(), "ignored");

  ::setenv("POTEST_BOGUS", "1", 1);
  po::variables_map rejected;
  // POTEST_BOGUS maps to "bogus", which is not described. Parsing and storing sit in one
  // expression, so the test does not depend on which of them throws.
  EXPECT_THROW(po::store(po::parse_environment(desc, std::string("POTEST_")), rejected),
               po::unknown_option);
  // The mapper is an empty function object, so calling it throws. The variables set by the fixture
  // guarantee that there is at least one to call it for.
  EXPECT_THROW(po::parse_environment(desc, quarn::function_n<std::string(std::string)>()),
               quarn::bad_function_call);
}

}  // namespace
