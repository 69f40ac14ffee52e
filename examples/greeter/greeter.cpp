// Greets the user in their language, counts the files of a folder with the right plural form,
// and shows today's date, a date three days on, an amount of money and a number the way the
// user's locale writes them.
//
//   greeter <locale> <catalog folder> <folder to count> [name]
//   greeter ru_RU.UTF-8 ./catalogs . Anna
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <quarn/locale.hpp>
#include <string>
#include <system_error>

namespace fs = std::filesystem;
namespace ql = quarn::locale;
namespace period = quarn::locale::period;

int main(int argc, char** argv) {
  if (argc < 4) {
    std::cerr << "usage: greeter <locale> <catalog folder> <folder to count> [name]\n";
    return 2;
  }
  const std::string locale_name = argv[1];
  const fs::path folder = argv[3];
  const std::string name = argc > 4 ? argv[4] : "world";

  ql::generator gen;
  gen.add_messages_path(argv[2]);
  gen.add_messages_domain("greeter");
  const std::locale loc = gen(locale_name);
  const auto& info = std::use_facet<ql::info>(loc);
  if (info.platform_fallback())
    std::cerr << "greeter: this system has no locale \"" << locale_name
              << "\": numbers, money and dates are shown as in the C locale.\n"
              << "  Install it from your system's locale package, or generate it with\n"
              << "  localedef -i " << info.language() << '_' << info.country() << " -f "
              << info.encoding() << ' ' << locale_name << '\n';
  std::locale::global(loc);
  std::cout.imbue(std::locale());

  std::error_code error;
  long long files = 0;
  std::uintmax_t bytes = 0;
  for (const auto& entry : fs::directory_iterator(folder, error)) {
    if (!entry.is_regular_file(error)) continue;
    ++files;
    bytes += entry.file_size(error);
  }
  if (error) {
    std::cerr << "greeter: " << folder << ": " << error.message() << '\n';
    return 1;
  }

  // Dates are shown in UTC so that the output is the same wherever the demo runs.
  ql::time_zone::global("GMT");
  const ql::date_time today;
  const ql::date_time in_three_days = today + period::day(3);

  std::cout << ql::format(ql::translate("Hello, {1}!")) % name << '\n'
            << ql::format(ql::translate("There is {1} file in {2}.", "There are {1} files in {2}.",
                                        files)) %
                   files % folder.filename().string()
            << '\n'
            << ql::format(ql::translate(
                   "Today is {1,date=long}; in three days it will be {2,date=long}.")) %
                   today % in_three_days
            << '\n'
            << ql::format(ql::translate("Your balance: {1,currency}")) % 1234.5 << '\n'
            << ql::format(ql::translate("Bytes in all: {1,number}")) % bytes << '\n';
}
