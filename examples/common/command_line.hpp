// The conventions every example program follows, with quarn::program_options doing the parsing:
//
//   --help       the usage line, a summary and the options on standard output; exit status 0
//   usage error  "program: message" and a hint on standard error; exit status 2 (an unknown
//                option, a missing or bad argument)
//   failure      "program: 'file': cause" on standard error; exit status 1 (a missing or
//                damaged file, a device that cannot be read)
#ifndef QUARN_EXAMPLES_COMMAND_LINE_HPP
#define QUARN_EXAMPLES_COMMAND_LINE_HPP

#include <quarn/program_options.hpp>

#include <iostream>
#include <optional>
#include <string>

namespace example {

namespace po = quarn::program_options;

enum exit_status : int { success = 0, failure = 1, usage_error = 2 };

// What --help shows above the options: "Usage: <name> <arguments>", then the summary.
struct program {
  const char* name;
  const char* arguments;
  const char* summary;
};

// "'name'": how the messages quote a file or a value.
inline std::string quoted(const std::string& text) { return "'" + text + "'"; }

inline int report_failure(const program& p, const std::string& message) {
  std::cerr << p.name << ": " << message << '\n';
  return failure;
}

inline int report_usage_error(const program& p, const std::string& message) {
  std::cerr << p.name << ": " << message << "\nTry '" << p.name << " --help' for more information.\n";
  return usage_error;
}

// Parses the command line into `vm` against `options` (shown by --help, which is added here)
// and `arguments` (the names the positional arguments are stored under, not shown). Returns
// nothing when the program goes on, or the exit status when it stops: after --help, or after
// reporting a usage error.
inline std::optional<int> parse_command_line(int argc, char** argv, const program& p,
                                             const po::options_description& options,
                                             const po::options_description& arguments,
                                             const po::positional_options_description& positional,
                                             po::variables_map& vm) {
  // One flat list: options added as a group would be printed after a blank line.
  po::options_description visible("Options");
  for (const auto& option : options.options()) visible.add(option);
  visible.add_options()("help,h", "show this help and exit");
  po::options_description all;
  all.add(visible).add(arguments);
  try {
    po::store(po::command_line_parser(argc, argv).options(all).positional(positional).run(), vm);
    if (vm.count("help")) {
      std::cout << "Usage: " << p.name << ' ' << p.arguments << '\n' << p.summary << "\n\n" << visible;
      return success;
    }
    po::notify(vm);
  } catch (const po::error& e) {
    return report_usage_error(p, e.what());
  }
  return std::nullopt;
}

// The same for a program that takes no positional arguments.
inline std::optional<int> parse_command_line(int argc, char** argv, const program& p,
                                             const po::options_description& options,
                                             po::variables_map& vm) {
  return parse_command_line(argc, argv, p, options, po::options_description(),
                            po::positional_options_description(), vm);
}

}  // namespace example

#endif
