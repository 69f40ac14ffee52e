// recode: converts text between charsets, like the classic tool.
//
//   recode [--skip | --stop] FROM TO [INPUT [OUTPUT]]
//
// Reads INPUT (default: standard input), writes OUTPUT (default: standard output). By default
// it stops at the first character that cannot be converted; --skip drops such characters
// instead. A line on standard error describes the user's locale.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <quarn/locale.hpp>
#include <string>
#include <vector>

namespace conv = quarn::locale::conv;

namespace {

int usage() {
  std::cerr << "usage: recode [--skip | --stop] FROM TO [INPUT [OUTPUT]]\n";
  return 2;
}

void describe_user_locale() {
  const std::locale loc = quarn::locale::generator()("");
  const auto& info = std::use_facet<quarn::locale::info>(loc);
  std::cerr << "recode: your locale \"" << info.name() << "\": language " << info.language()
            << ", country " << (info.country().empty() ? "-" : info.country()) << ", encoding "
            << info.encoding() << (info.utf8() ? " (UTF-8)" : "") << "\n";
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  conv::method_type how = conv::method_stop;
  if (!args.empty() && (args[0] == "--skip" || args[0] == "--stop")) {
    how = args[0] == "--skip" ? conv::method_skip : conv::method_stop;
    args.erase(args.begin());
  }
  if (args.size() < 2 || args.size() > 4) return usage();
  const std::string& from = args[0];
  const std::string& to = args[1];
  describe_user_locale();

  std::ifstream file_in;
  if (args.size() >= 3) {
    file_in.open(args[2], std::ios::binary);
    if (!file_in) {
      std::cerr << "recode: cannot read " << args[2] << "\n";
      return 1;
    }
  }
  std::istream& in = args.size() >= 3 ? file_in : std::cin;
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

  std::string converted;
  try {
    converted = conv::between(text, to, from, how);
  } catch (const conv::invalid_charset_error& e) {
    std::cerr << "recode: " << e.what() << "\n";
    return 2;
  } catch (const conv::conversion_error&) {
    std::cerr << "recode: the input holds text that cannot go from " << from << " to " << to
              << " (--skip drops it)\n";
    return 1;
  }

  std::ofstream file_out;
  if (args.size() == 4) {
    file_out.open(args[3], std::ios::binary);
    if (!file_out) {
      std::cerr << "recode: cannot write " << args[3] << "\n";
      return 1;
    }
  }
  std::ostream& out = args.size() == 4 ? file_out : std::cout;
  out.write(converted.data(), static_cast<std::streamsize>(converted.size()));
  out.flush();
  if (!out) {
    std::cerr << "recode: writing failed\n";
    return 1;
  }
  return 0;
}
