// The option set both fuzzers parse against: every kind of value semantic, short and long
// names, wildcards and sections.
#ifndef QUARN_FUZZ_PROGRAM_OPTIONS_FUZZ_OPTIONS_HPP
#define QUARN_FUZZ_PROGRAM_OPTIONS_FUZZ_OPTIONS_HPP

#include <quarn/program_options.hpp>

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

namespace fuzz_options {

namespace po = quarn::program_options;

inline po::options_description make() {
  po::options_description desc("Fuzz", 60, 20);
  desc.add_options()
      ("help,h", "help\twith a tab")
      ("verbose,v", po::bool_switch(), "switch")
      ("level,l", po::value<int>()->default_value(1), "int")
      ("ratio,r", po::value<double>(), "double")
      ("count,c", po::value<unsigned>()->implicit_value(3), "unsigned with implicit value")
      ("name,n", po::value<std::string>(), "string")
      ("flag,f", po::value<bool>(), "bool")
      ("letter", po::value<char>(), "char")
      ("files", po::value<std::vector<std::string>>()->multitoken()->composing(), "vector")
      ("numbers", po::value<std::vector<long long>>()->composing(), "vector of numbers")
      ("server.port", po::value<unsigned short>(), "section value")
      ("plugin.*", po::value<std::string>(), "wildcard")
      ("raw", new po::untyped_value(false), "untyped");
  return desc;
}

// Errors the parsers are expected to raise for bad input; anything else is a finding.
template <class F>
void expect_only_option_errors(F&& run) {
  try {
    run();
  } catch (const po::error& e) {
    // Building the message must not fail either.
    static_cast<void>(std::string(e.what()));
  } catch (const quarn::escaped_list_error&) {
  } catch (const std::logic_error& e) {
    if (std::string(e.what()) != "character conversion failed") std::abort();
  }
}

}  // namespace fuzz_options

#endif
