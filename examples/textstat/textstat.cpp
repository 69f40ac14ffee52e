// textstat: counts the lines, words or characters of text files, optionally listing the most
// frequent words. Settings come from the command line, a configuration file (--config) and
// TEXTSTAT_* environment variables; the command line wins over the file, the file over the
// environment.
//
//   textstat --mode=words --top=3 notes.txt
//   TEXTSTAT_MODE=chars textstat notes.txt
//
// A file that cannot be read is reported and the others are still counted; the exit status
// is then 1, as it is for a configuration file that cannot be read or holds a bad line. Bad
// options on the command line or in the environment make it 2.
#include "command_line.hpp"
#include "files.hpp"

#include <quarn/program_options.hpp>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace po = quarn::program_options;

namespace {

const example::program program{
    "textstat", "[options] file...",
    "Counts the lines, words or characters of text files, and lists the most frequent words.\n"
    "The counting settings may also come from a configuration file (--config) and from\n"
    "TEXTSTAT_* environment variables (TEXTSTAT_MODE=words); the command line wins over the\n"
    "file, the file over the environment."};

enum class mode { lines, words, chars };

// Read by the option parser; a name it does not know makes the option invalid.
std::istream& operator>>(std::istream& in, mode& m) {
  std::string name;
  in >> name;
  if (name == "lines") m = mode::lines;
  else if (name == "words") m = mode::words;
  else if (name == "chars") m = mode::chars;
  else in.setstate(std::ios::failbit);
  return in;
}

std::ostream& operator<<(std::ostream& out, mode m) {
  return out << (m == mode::lines ? "lines" : m == mode::words ? "words" : "chars");
}

struct settings {
  mode counting = mode::lines;
  unsigned top = 0;
  bool ignore_case = false;
  std::vector<std::string> exclude;
  std::vector<std::string> files;
};

std::string lower(std::string word) {
  for (char& c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return word;
}

// "1 line", "2 lines".
std::string counted(unsigned long n, mode m) {
  const char* unit = m == mode::lines ? "line" : m == mode::words ? "word" : "character";
  return std::to_string(n) + ' ' + unit + (n == 1 ? "" : "s");
}

int report(const settings& s) {
  const std::set<std::string> excluded(s.exclude.begin(), s.exclude.end());
  std::map<std::string, unsigned> frequency;
  int status = example::success;
  for (const std::string& name : s.files) {
    std::string text;
    if (const int error = example::read_file(name, text)) {
      status = example::report_failure(program, "cannot read " + example::quoted(name) + ": " + std::strerror(error));
      continue;
    }
    unsigned long count = s.counting == mode::chars ? text.size() : 0;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
      if (s.counting == mode::lines) ++count;
      std::istringstream words(line);
      for (std::string word; words >> word;) {
        if (s.ignore_case) word = lower(word);
        if (excluded.count(word)) continue;
        if (s.counting == mode::words) ++count;
        ++frequency[word];
      }
    }
    std::cout << name << ": " << counted(count, s.counting) << '\n';
  }
  std::vector<std::pair<std::string, unsigned>> ranked(frequency.begin(), frequency.end());
  std::stable_sort(ranked.begin(), ranked.end(),
                   [](const auto& a, const auto& b) { return a.second > b.second; });
  for (std::size_t i = 0; i < ranked.size() && i < s.top; ++i)
    std::cout << "  " << ranked[i].first << ' ' << ranked[i].second << '\n';
  return status;
}

// The number of the first line of a configuration file that reads `line` once its comment
// is cut off and it is trimmed, as the parser reads it; 0 when there is none.
std::size_t line_number(const std::string& text, const std::string& line) {
  std::istringstream lines(text);
  std::size_t number = 1;
  for (std::string candidate; std::getline(lines, candidate); ++number) {
    candidate = candidate.substr(0, candidate.find('#'));
    const std::size_t first = candidate.find_first_not_of(" \t\r");
    if (first != std::string::npos &&
        candidate.substr(first, candidate.find_last_not_of(" \t\r") + 1 - first) == line)
      return number;
  }
  return 0;
}

// Stores the settings of a configuration file; a failure is reported with the file's name
// (and line, where the library names the line) and gives the exit status.
std::optional<int> store_config_file(const std::string& name, const po::options_description& counting,
                                     po::variables_map& vm) {
  std::string text;
  if (const int error = example::read_file(name, text))
    return example::report_failure(program, "cannot read configuration file " + example::quoted(name) + ": " +
                                                std::strerror(error));
  try {
    std::istringstream in(text);
    po::store(po::parse_config_file(in, counting), vm);
  } catch (const po::invalid_config_file_syntax& e) {
    const std::size_t line = line_number(text, e.offending_tokens());
    return example::report_failure(program, "configuration file " + example::quoted(name) +
                                                (line ? ", line " + std::to_string(line) : "") + ": " + e.what());
  } catch (const po::error& e) {
    return example::report_failure(program, "configuration file " + example::quoted(name) + ": " + e.what());
  }
  return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
  settings s;

  po::options_description generic("Generic options");
  generic.add_options()
      ("help,h", "show this help and exit")
      ("config,c", po::value<std::string>()->value_name("file"),
       "read settings from a configuration file");

  // Settings that the configuration file and the environment may give as well.
  po::options_description counting("Counting");
  counting.add_options()
      ("mode,m", po::value<mode>(&s.counting)->default_value(mode::lines)->value_name("what"),
       "what to count: lines, words or chars")
      ("top,t", po::value<unsigned>(&s.top)->default_value(0)->value_name("n"),
       "also list the n most frequent words")
      ("ignore-case,i", po::bool_switch(&s.ignore_case), "count words without regard to case")
      ("exclude,x", po::value<std::vector<std::string>>(&s.exclude)->composing()->value_name("word"),
       "a word not to count (may be repeated; files and the command line add up)");

  po::options_description hidden;
  hidden.add_options()("file", po::value<std::vector<std::string>>(&s.files), "input files");

  po::options_description command_line;
  command_line.add(generic).add(counting).add(hidden);
  po::options_description visible;
  visible.add(generic).add(counting);
  po::positional_options_description positional;
  positional.add("file", -1);

  po::variables_map vm;
  try {
    po::store(po::command_line_parser(argc, argv).options(command_line).positional(positional).run(), vm);
  } catch (const po::error& e) {
    // The library's message names the option as the user typed it.
    return example::report_usage_error(program, e.what());
  }
  if (vm.count("help")) {
    // Each group of the help begins with a blank line of its own.
    std::cout << "Usage: " << program.name << ' ' << program.arguments << '\n' << program.summary << '\n' << visible;
    return example::success;
  }
  if (vm.count("config"))
    if (const auto failed = store_config_file(vm["config"].as<std::string>(), counting, vm)) return *failed;
  try {
    po::store(po::parse_environment(counting, [](const std::string& variable) -> std::string {
      // TEXTSTAT_IGNORE_CASE -> ignore-case
      const std::string prefix = "TEXTSTAT_";
      if (variable.compare(0, prefix.size(), prefix) != 0) return "";
      std::string name = lower(variable.substr(prefix.size()));
      std::replace(name.begin(), name.end(), '_', '-');
      return name == "mode" || name == "top" || name == "ignore-case" || name == "exclude" ? name : "";
    }), vm);
    po::notify(vm);
  } catch (const po::error& e) {
    return example::report_usage_error(program, std::string("in the TEXTSTAT_* environment: ") + e.what());
  }
  if (s.files.empty()) return example::report_usage_error(program, "no input files");
  return report(s);
}
