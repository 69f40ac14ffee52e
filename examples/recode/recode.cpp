// recode: converts text between charsets, like the classic tool.
//
//   recode [--skip] [--verbose] FROM TO [INPUT [OUTPUT]]
//
// Reads INPUT (default, or "-": standard input), writes OUTPUT (default: standard output). By
// default it stops at the first character that cannot be converted; --skip drops such
// characters instead. OUTPUT is replaced only once all of it is written. --verbose describes
// the user's locale on standard error.
#include "command_line.hpp"
#include "files.hpp"

#include <cstring>
#include <iostream>
#include <quarn/locale.hpp>
#include <string>
#include <vector>

namespace conv = quarn::locale::conv;
namespace po = quarn::program_options;

namespace {

const example::program program{
    "recode", "[options] FROM TO [INPUT [OUTPUT]]",
    "Converts text from charset FROM to charset TO (names as iconv knows them: UTF-8,\n"
    "ISO-8859-15, KOI8-R ...). Reads INPUT or standard input, writes OUTPUT or standard output."};

void describe_user_locale() {
  const std::locale loc = quarn::locale::generator()("");
  const auto& info = std::use_facet<quarn::locale::info>(loc);
  std::cerr << "recode: your locale \"" << info.name() << "\": language " << info.language()
            << ", country " << (info.country().empty() ? "-" : info.country()) << ", encoding "
            << info.encoding() << (info.utf8() ? " (UTF-8)" : "") << "\n";
}

// A charset the platform cannot convert is refused before any input is read.
bool known_charset(const std::string& charset) {
  try {
    conv::to_utf<char>("", charset, conv::method_stop);
    return true;
  } catch (const conv::invalid_charset_error&) {
    return false;
  }
}

}  // namespace

int main(int argc, char** argv) {
  po::options_description options;
  options.add_options()
      ("skip,s", "drop characters that cannot be converted instead of stopping")
      ("verbose,v", "describe your locale on standard error");
  po::options_description arguments;
  arguments.add_options()
      ("from", po::value<std::string>())
      ("to", po::value<std::string>())
      ("input", po::value<std::string>()->default_value("-"))
      ("output", po::value<std::string>());
  po::positional_options_description positional;
  positional.add("from", 1).add("to", 1).add("input", 1).add("output", 1);
  po::variables_map vm;
  if (const auto stop = example::parse_command_line(argc, argv, program, options, arguments, positional, vm))
    return *stop;
  if (!vm.count("to")) return example::report_usage_error(program, "FROM and TO are needed");
  const std::string& from = vm["from"].as<std::string>();
  const std::string& to = vm["to"].as<std::string>();
  const std::string& input = vm["input"].as<std::string>();
  const conv::method_type how = vm.count("skip") ? conv::method_skip : conv::method_stop;
  for (const std::string& charset : {from, to})
    if (!known_charset(charset))
      return example::report_usage_error(program, "unknown charset " + example::quoted(charset));
  if (vm.count("verbose")) describe_user_locale();

  const std::string shown_input = input == "-" ? "standard input" : example::quoted(input);
  std::string text;
  if (const int error = example::read_file(input, text))
    return example::report_failure(program, "cannot read " + shown_input + ": " + std::strerror(error));

  std::string converted;
  try {
    converted = conv::between(text, to, from, how);
  } catch (const conv::conversion_error&) {
    return example::report_failure(program, shown_input + ": holds text that is not " + from +
                                                " or has no equivalent in " + to + " (--skip drops it)");
  }

  if (!vm.count("output")) {
    std::cout.write(converted.data(), static_cast<std::streamsize>(converted.size())).flush();
    if (!std::cout) return example::report_failure(program, "cannot write to standard output");
    return example::success;
  }
  const std::string& output = vm["output"].as<std::string>();
  if (const int error = example::replace_file(output, converted))
    return example::report_failure(program, "cannot write " + example::quoted(output) + ": " + std::strerror(error));
  return example::success;
}
