// Arbitrary bytes as a configuration file, stored and notified; the narrow result is also
// decoded to the wide form. The first byte chooses whether unknown names are allowed.
#include "fuzz_options.hpp"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace po = quarn::program_options;
  if (size == 0) return 0;
  const bool allow_unregistered = (data[0] & 1) != 0;
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  static const po::options_description desc = fuzz_options::make();

  fuzz_options::expect_only_option_errors([&] {
    std::istringstream in(text);
    const po::parsed_options parsed = po::parse_config_file(in, desc, allow_unregistered);
    po::variables_map vm;
    po::store(parsed, vm);
    po::notify(vm);
    const po::wparsed_options wide(parsed);
    po::variables_map wide_vm;
    po::store(wide, wide_vm);
  });
  return 0;
}
