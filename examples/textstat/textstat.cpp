// textstat: counts the lines, words or characters of text files, optionally listing the most
// frequent words. Settings come from the command line, a configuration file (--config) and
// TEXTSTAT_* environment variables; the command line wins over the file, the file over the
// environment.
//
//   textstat --mode=words --top=3 notes.txt
//   TEXTSTAT_MODE=chars textstat notes.txt
#include <quarn/program_options.hpp>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace po = quarn::program_options;

namespace {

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

int report(const settings& s) {
  const std::set<std::string> excluded(s.exclude.begin(), s.exclude.end());
  std::map<std::string, unsigned> frequency;
  for (const std::string& name : s.files) {
    std::ifstream in(name);
    if (!in) {
      std::cerr << "textstat: cannot open '" << name << "'\n";
      return 1;
    }
    unsigned long count = 0;
    std::string line;
    while (std::getline(in, line)) {
      if (s.counting == mode::lines) ++count;
      if (s.counting == mode::chars) count += line.size() + 1;
      std::istringstream words(line);
      for (std::string word; words >> word;) {
        if (s.ignore_case) word = lower(word);
        if (excluded.count(word)) continue;
        if (s.counting == mode::words) ++count;
        ++frequency[word];
      }
    }
    std::cout << name << ": " << count << ' ' << s.counting << '\n';
  }
  std::vector<std::pair<std::string, unsigned>> ranked(frequency.begin(), frequency.end());
  std::stable_sort(ranked.begin(), ranked.end(),
                   [](const auto& a, const auto& b) { return a.second > b.second; });
  for (std::size_t i = 0; i < ranked.size() && i < s.top; ++i)
    std::cout << "  " << ranked[i].first << ' ' << ranked[i].second << '\n';
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  settings s;
  std::string config;

  po::options_description generic("Generic options");
  generic.add_options()
      ("help,h", "show this help")
      ("config,c", po::value<std::string>(&config)->value_name("file"),
       "read settings from a configuration file");

  // Settings that the configuration file and the environment may give as well.
  po::options_description counting("Counting");
  counting.add_options()
      ("mode,m", po::value<mode>(&s.counting)->default_value(mode::lines),
       "what to count: lines, words or chars")
      ("top,t", po::value<unsigned>(&s.top)->default_value(0)->value_name("n"),
       "also list the n most frequent words")
      ("ignore-case,i", po::bool_switch(&s.ignore_case), "count words without regard to case")
      ("exclude,x", po::value<std::vector<std::string>>(&s.exclude)->composing(),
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
    if (vm.count("help")) {
      std::cout << "Usage: textstat [options] file...\n" << visible;
      return 0;
    }
    if (vm.count("config"))
      po::store(po::parse_config_file<char>(vm["config"].as<std::string>().c_str(), counting), vm);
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
    // The library's message names the option as the user typed it.
    std::cerr << "textstat: " << e.what() << "\ntry 'textstat --help'\n";
    return 2;
  }
  if (s.files.empty()) {
    std::cerr << "textstat: no input files\n";
    return 2;
  }
  return report(s);
}
