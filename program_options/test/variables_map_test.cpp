// store(), notify() and the variables map.
#include <quarn/program_options.hpp>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace po = quarn::program_options;

namespace {

// Follows parsed options into a variables map and from there to the program's own variables. This
// helper runs the real parser, while source() builds the parsed result by hand; both results go to
// store(), one call per source in order of priority. notify() comes after the stores: it writes
// the bound variables, runs notifiers and reports required options that are absent. The fixture
// gives each of its tests a new description and map, and the tests after it build their own to
// cover required options and chained maps.
po::parsed_options command_line(const po::options_description& desc,
                                const std::vector<std::string>& args) {
  return po::command_line_parser(args).options(desc).run();
}

// Options as a configuration source would give them (prefix style 0).
po::parsed_options source(const po::options_description& desc,
                          const std::vector<std::pair<std::string, std::string>>& values) {
  // The result keeps this pointer, so the description must outlive it.
  po::parsed_options result(&desc);
  for (const auto& [key, value] : values) {
    po::option opt(key, {value});
    opt.original_tokens = {key, value};
    result.options.push_back(opt);
  }
  return result;
}

class VariablesMap : public ::testing::Test {
 protected:
  VariablesMap() {
    // The description keeps the address of level and a lambda that captures this, so both refer to
    // this fixture object and are valid only while it lives.
    desc.add_options()
        ("level,l", po::value<int>(&level)->default_value(1), "")
        ("include,I", po::value<std::vector<std::string>>()->composing(), "")
        ("verbose,v", po::bool_switch(), "")
        ("name", po::value<std::string>()->notifier([this](const std::string& s) { notified = s; }), "");
  }

  po::options_description desc;
  po::variables_map vm;
  // Starts at 0, which differs from the default 1 and from the values in the tests, so a notify()
  // that wrote nothing would be noticed.
  int level = 0;
  std::string notified;
};

TEST_F(VariablesMap, FirstSourceWinsAndComposingCollects) {
  po::store(command_line(desc, {"--level=5", "-I", "a", "--name=x"}), vm);
  // level already has the explicit 5 and name has "x", so 9 and "y" are ignored; include is
  // composing, so "b" is added after "a".
  po::store(source(desc, {{"level", "9"}, {"include", "b"}, {"name", "y"}}), vm);
  po::notify(vm);
  EXPECT_EQ(level, 5);
  EXPECT_FALSE(vm["level"].from_default());
  EXPECT_EQ(vm["include"].as<std::vector<std::string>>(), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(notified, "x");
}

TEST_F(VariablesMap, DefaultsAreReplacedByALaterSource) {
  // Even an empty command line puts the defaults in the map: level is 1 and verbose is false. name
  // has no default and stays absent.
  po::store(command_line(desc, {}), vm);
  EXPECT_TRUE(vm["level"].from_default());
  EXPECT_EQ(vm["level"].as<int>(), 1);
  EXPECT_FALSE(vm["verbose"].as<bool>());
  EXPECT_EQ(vm.count("name"), 0u);
  EXPECT_TRUE(vm["name"].is_unset());
  // A default does not count as given, so this 4 replaces the 1 and clears from_default().
  po::store(source(desc, {{"level", "4"}}), vm);
  po::notify(vm);
  EXPECT_EQ(level, 4);
  EXPECT_FALSE(vm["level"].from_default());
}

TEST_F(VariablesMap, SecondOccurrenceInOneSourceIsRejected) {
  try {
    // A repeat is an error only within one source; across two store() calls the later value is
    // just ignored. The text uses the long name although -v was typed.
    po::store(command_line(desc, {"-v", "-v"}), vm);
    FAIL() << "expected multiple_occurrences";
  } catch (const po::multiple_occurrences& e) {
    EXPECT_STREQ(e.what(), "option '--verbose' cannot be specified more than once");
  }
}

TEST_F(VariablesMap, ValidationErrorsNameTheOptionAsTyped) {
  try {
    po::store(command_line(desc, {"-l", "x"}), vm);
    FAIL() << "expected invalid_option_value";
  } catch (const po::invalid_option_value& e) {
    EXPECT_STREQ(e.what(), "the argument ('x') for option '--level' is invalid");
  }
  try {
    // Options built by source() have prefix style 0, so the text shows the bare name, where the
    // command line case has "--level".
    po::store(source(desc, {{"level", "x"}}), vm);
    FAIL() << "expected invalid_option_value";
  } catch (const po::invalid_option_value& e) {
    EXPECT_STREQ(e.what(), "the argument ('x') for option 'level' is invalid");
  }
}

TEST_F(VariablesMap, UnknownAndUnregisteredKeys) {
  po::parsed_options unknown = source(desc, {{"nope", "1"}});
  try {
    po::store(unknown, vm);
    FAIL() << "expected unknown_option";
  } catch (const po::unknown_option& e) {
    EXPECT_STREQ(e.what(), "unrecognised option 'nope'");
  }
  // The same key that has just thrown is now skipped silently and leaves no entry in the map.
  unknown.options[0].unregistered = true;
  po::store(unknown, vm);
  EXPECT_EQ(vm.count("nope"), 0u);
  // Without a description nothing can be matched.
  po::parsed_options orphan(nullptr);
  orphan.options.push_back(po::option("level", {"1"}));
  EXPECT_THROW(po::store(orphan, vm), po::unknown_option);
}

TEST(RequiredOptions, FirstMissingKeyIsReported) {
  po::options_description desc;
  // zeta is registered first, yet alpha is the one reported: the missing option is chosen by key
  // order, not by registration.
  desc.add_options()("zeta,z", po::value<int>()->required(), "")("alpha,a", po::value<int>()->required(), "");
  po::variables_map vm;
  // Storing with nothing given does not fail, because required options are checked in notify().
  po::store(po::command_line_parser(std::vector<std::string>{}).options(desc).run(), vm);
  try {
    po::notify(vm);
    FAIL() << "expected required_option";
  } catch (const po::required_option& e) {
    EXPECT_STREQ(e.what(), "the option '--alpha' is required but missing");
  }
  // The failed notify() leaves the map usable, so the missing values can be stored and notify()
  // called again.
  po::store(po::command_line_parser(std::vector<std::string>{"-a", "1", "-z", "2"}).options(desc).run(), vm);
  po::notify(vm);
  EXPECT_EQ(vm["alpha"].as<int>(), 1);
}

TEST(VariablesMapChain, DefaultFallsThroughToAnExplicitValue) {
  po::options_description desc;
  desc.add_options()("level", po::value<int>()->default_value(1), "")("other", po::value<int>(), "");
  po::variables_map outer;
  po::store(po::command_line_parser(std::vector<std::string>{"--level=8", "--other=2"})
                .options(desc)
                .run(),
            outer);
  // inner refers to outer by pointer, so outer must live at least as long.
  po::variables_map inner(&outer);
  po::store(po::command_line_parser(std::vector<std::string>{}).options(desc).run(), inner);
  // inner holds only the default 1 for level, and the explicit 8 in outer takes precedence over
  // it. other has no entry in inner, so its 2 comes from outer too.
  EXPECT_EQ(inner["level"].as<int>(), 8);
  EXPECT_EQ(inner["other"].as<int>(), 2);
  EXPECT_TRUE(inner["missing"].is_unset());
  // clear() removes inner's own entries but keeps the link, so level is still found in outer.
  inner.clear();
  EXPECT_TRUE(inner.empty());
  EXPECT_EQ(inner["level"].as<int>(), 8);
}

}  // namespace
