// One options description shared by several threads: printed, and used by parsers that each
// fill a variables map of their own; and one filled variables map read from several threads.
#include <quarn/program_options.hpp>

#include <gtest/gtest.h>
#include <quarn_test/scale.hpp>
#include <quarn_test/threads.hpp>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace po = quarn::program_options;

namespace {

// Uses one description, and later one filled map, from four threads at once and checks that each
// thread sees the right results. Each test prepares the shared objects before run_together()
// starts the threads, which then only read them. Streams, argument lists and maps that are written
// to are locals of the thread's own lambda. In the parsing test the values carry the thread index,
// so a mix-up between threads shows as a wrong number.
constexpr int thread_count = 4;

// No value stores to a variable and no notifier runs: notify() then changes nothing that
// the threads share.
po::options_description make_description() {
  po::options_description general("General");
  // input is required, so a map must have received it from some source before notify() is called.
  general.add_options()
      ("help,h", "show this help")
      ("level,l", po::value<int>()->default_value(3), "compression level")
      ("include,I", po::value<std::vector<std::string>>()->composing(), "search path")
      ("input", po::value<std::string>()->required(), "file to read");
  po::options_description tuning("Tuning");
  tuning.add_options()
      ("threads", po::value<unsigned>()->implicit_value(4), "worker count")
      ("title", po::wvalue<std::wstring>(), "a title in any script")
      ("verbose,v", po::bool_switch(), "say more");
  // tuning is destroyed on return, yet callers go on parsing and printing its options through the
  // returned group.
  general.add(tuning);
  return general;
}

std::string help_text(const po::options_description& desc, unsigned width) {
  std::ostringstream out;
  desc.print(out, width);
  return out.str();
}

TEST(SharedDescription, PrintsTheSameHelpInEveryThread) {
  const po::options_description desc = make_description();
  const unsigned widths[] = {0, 40, 120};
  std::vector<std::string> expected;
  // The reference texts are made on one thread first, so a difference later can only come from
  // printing concurrently.
  for (const unsigned width : widths) expected.push_back(help_text(desc, width));
  const int rounds = quarn_test::scaled(50);
  quarn_test::run_together(thread_count, [&](int) {
    for (int round = 0; round < rounds; ++round) {
      for (std::size_t w = 0; w < expected.size(); ++w) EXPECT_EQ(help_text(desc, widths[w]), expected[w]);
    }
  });
}

// Sets an environment variable before the threads start and removes it at the end.
class environment_variable {
 public:
  // Only the pointer is kept, so the name must outlive the object, as a string literal does. The
  // last argument of setenv makes it replace an existing value.
  environment_variable(const char* name, const char* value) : name_(name) { ::setenv(name, value, 1); }
  // A copy would unset the variable when it died, while the original still relied on it.
  environment_variable(const environment_variable&) = delete;
  environment_variable& operator=(const environment_variable&) = delete;
  ~environment_variable() { ::unsetenv(name_); }

 private:
  const char* name_;
};

TEST(SharedDescription, ParsersInSeveralThreadsFillTheirOwnMaps) {
  const po::options_description desc = make_description();
  po::positional_options_description positional;
  positional.add("input", 1);
  // Changing the environment while other threads read it is a data race, so this object is created
  // before the threads start and destroyed after they finish.
  const environment_variable threads("QUARN_THREADS_TEST_THREADS", "7");
  const int rounds = quarn_test::scaled(30);
  quarn_test::run_together(thread_count, [&](int index) {
    const std::string n = std::to_string(index);
    for (int round = 0; round < rounds; ++round) {
      // For index 2 the arguments are --level, 2, -I, a2 and in2.txt; the last has no option name
      // and becomes input through the positional description.
      const std::vector<std::string> args = po::split_unix("--level " + n + " -I a" + n + " in" + n + ".txt");
      std::istringstream config("include = c" + n + "\nverbose = true\n");
      const std::wstring title = L"Gr\u00fc\u00dfe " + std::wstring(n.begin(), n.end());
      const wchar_t* wide_argv[] = {L"prog", L"--title", title.c_str()};

      po::variables_map vm;
      // The order of the stores shows in the result: include collects a2 from here and then c2
      // from the configuration text. No later source gives a level, and the default of 3 does not
      // displace the index.
      po::store(po::command_line_parser(args).options(desc).positional(positional).run(), vm);
      po::store(po::parse_command_line(3, wide_argv, desc), vm);
      po::store(po::parse_config_file(config, desc), vm);
      // The prefix is removed and the rest lowercased, so the variable sets threads to 7.
      po::store(po::parse_environment(desc, "QUARN_THREADS_TEST_"), vm);
      po::notify(vm);

      EXPECT_EQ(vm["level"].as<int>(), index);
      EXPECT_EQ(vm["include"].as<std::vector<std::string>>(), (std::vector<std::string>{"a" + n, "c" + n}));
      EXPECT_EQ(vm["input"].as<std::string>(), "in" + n + ".txt");
      EXPECT_EQ(vm["title"].as<std::wstring>(), title);
      EXPECT_EQ(vm["threads"].as<unsigned>(), 7u);
      EXPECT_TRUE(vm["verbose"].as<bool>());
    }
  });
}

TEST(SharedVariablesMap, IsReadFromSeveralThreads) {
  const po::options_description desc = make_description();
  // --threads comes last without a value and so takes its implicit value, 4.
  const char* argv[] = {"prog", "--input", "in.txt", "-I", "x", "-I", "y", "--threads"};
  po::variables_map filled;
  po::store(po::parse_command_line(8, argv, desc), filled);
  po::notify(filled);
  // The threads go through a const reference; looking up a name that is not there yields an unset
  // value instead of throwing.
  const po::variables_map& vm = filled;
  const int rounds = quarn_test::scaled(200);
  quarn_test::run_together(thread_count, [&](int) {
    for (int round = 0; round < rounds; ++round) {
      EXPECT_EQ(vm.count("help"), 0u);
      EXPECT_EQ(vm["input"].as<std::string>(), "in.txt");
      EXPECT_EQ(vm["include"].as<std::vector<std::string>>(), (std::vector<std::string>{"x", "y"}));
      EXPECT_EQ(vm["threads"].as<unsigned>(), 4u);
      EXPECT_TRUE(vm["level"].from_default());
      EXPECT_EQ(vm["level"].as<int>(), 3);
      EXPECT_TRUE(vm["missing"].is_unset());
    }
  });
}

}  // namespace
