// Greets the user in their language, counts the files of a folder with the right plural form,
// and shows today's date, a date three days on, an amount of money and a number the way the
// user's locale writes them.
//
//   greeter LOCALE CATALOGS FOLDER [NAME]
//   greeter ru_RU.UTF-8 ./catalogs . Anna
//
// A folder that cannot be read and a damaged catalog are reported with their names, and make
// the exit status 1.
#include "command_line.hpp"

#include <cstdint>
#include <filesystem>
#include <iostream>
#include <quarn/locale.hpp>
#include <stdexcept>
#include <string>
#include <system_error>

namespace fs = std::filesystem;
namespace ql = quarn::locale;
namespace period = quarn::locale::period;
namespace po = quarn::program_options;

namespace {

const example::program program{
    "greeter", "[options] LOCALE CATALOGS FOLDER [NAME]",
    "Greets NAME (or the world) in the language of LOCALE with the message catalogs found below\n"
    "the folder CATALOGS (CATALOGS/de/LC_MESSAGES/greeter.mo ...), counts the files of FOLDER, and\n"
    "shows dates, an amount of money and a number the way LOCALE writes them."};

// The regular files of a folder and their bytes; entries that vanish meanwhile are passed over.
struct folder_count {
  long long files = 0;
  std::uintmax_t bytes = 0;
};

folder_count count_files(const fs::path& folder, std::error_code& error) {
  folder_count count;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    std::error_code entry_error;
    if (!it->is_regular_file(entry_error)) continue;
    const std::uintmax_t size = it->file_size(entry_error);
    if (entry_error) continue;
    ++count.files;
    count.bytes += size;
  }
  return count;
}

}  // namespace

int main(int argc, char** argv) {
  po::options_description arguments;
  arguments.add_options()
      ("locale", po::value<std::string>())
      ("catalogs", po::value<std::string>())
      ("folder", po::value<std::string>())
      ("name", po::value<std::string>()->default_value("world"));
  po::positional_options_description positional;
  positional.add("locale", 1).add("catalogs", 1).add("folder", 1).add("name", 1);
  po::variables_map vm;
  if (const auto stop = example::parse_command_line(argc, argv, program, po::options_description(), arguments,
                                                    positional, vm))
    return *stop;
  if (!vm.count("folder")) return example::report_usage_error(program, "LOCALE, CATALOGS and FOLDER are needed");
  const std::string locale_name = vm["locale"].as<std::string>();
  const std::string catalogs = vm["catalogs"].as<std::string>();
  const fs::path folder = vm["folder"].as<std::string>();
  const std::string name = vm["name"].as<std::string>();

  // The generator passes over catalogs it cannot find; a catalog folder that is not there is
  // a mistake worth a word.
  std::error_code error;
  if (!fs::is_directory(catalogs, error))
    return example::report_failure(program, "cannot read catalog folder " + example::quoted(catalogs) + ": " +
                                                (error ? error : std::make_error_code(std::errc::not_a_directory)).message());
  ql::generator gen;
  gen.add_messages_path(catalogs);
  gen.add_messages_domain("greeter");
  std::locale loc;
  try {
    loc = gen(locale_name);
  } catch (const std::runtime_error& e) {
    // A catalog that is there but damaged.
    return example::report_failure(program, "cannot load catalog greeter.mo for " + locale_name + " below " +
                                                example::quoted(catalogs) + ": " + e.what());
  }
  const auto& info = std::use_facet<ql::info>(loc);
  if (info.platform_fallback())
    std::cerr << program.name << ": this system has no locale \"" << locale_name
              << "\": numbers, money and dates are shown as in the C locale.\n"
              << "  Install it from your system's locale package, or generate it with\n"
              << "  localedef -i " << info.language() << '_' << info.country() << " -f "
              << info.encoding() << ' ' << locale_name << '\n';
  std::locale::global(loc);
  std::cout.imbue(std::locale());

  const folder_count count = count_files(folder, error);
  if (error)
    return example::report_failure(program, "cannot read folder " + example::quoted(folder.string()) + ": " +
                                                error.message());

  // Dates are shown in UTC so that the output is the same wherever the demo runs.
  ql::time_zone::global("GMT");
  const ql::date_time today;
  const ql::date_time in_three_days = today + period::day(3);

  std::cout << ql::format(ql::translate("Hello, {1}!")) % name << '\n'
            << ql::format(ql::translate("There is {1} file in {2}.", "There are {1} files in {2}.",
                                        count.files)) %
                   count.files % folder.filename().string()
            << '\n'
            << ql::format(ql::translate(
                   "Today is {1,date=long}; in three days it will be {2,date=long}.")) %
                   today % in_three_days
            << '\n'
            << ql::format(ql::translate("Your balance: {1,currency}")) % 1234.5 << '\n'
            << ql::format(ql::translate("Bytes in all: {1,number}")) % count.bytes << '\n';
  return example::success;
}
