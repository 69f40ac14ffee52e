// Arbitrary argument vectors through the command-line parser, narrow and wide, then store and
// notify. Input: two bytes of style, one byte of flags, then the arguments separated by NUL
// bytes. The same bytes are also split as a command string.
#include "fuzz_options.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace po = quarn::program_options;
  if (size < 3) return 0;
  const int style = data[0] | ((data[1] & 0x1F) << 8);
  const std::uint8_t flags = data[2];
  const std::string rest(reinterpret_cast<const char*>(data) + 3, size - 3);

  std::vector<std::string> args;
  std::string::size_type start = 0;
  for (;;) {
    const std::string::size_type end = rest.find('\0', start);
    args.push_back(rest.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }

  static const po::options_description desc = fuzz_options::make();
  po::positional_options_description positional;
  positional.add("name", 1);
  if (flags & 2) positional.add("files", -1);

  const auto run = [&](auto&& parser) {
    parser.options(desc).style(style);
    if (flags & 1) parser.allow_unregistered();
    if (flags & 4) parser.positional(positional);
    const auto parsed = parser.run();
    po::collect_unrecognized(parsed.options, po::include_positional);
    po::variables_map vm;
    po::store(parsed, vm);
    po::notify(vm);
  };

  fuzz_options::expect_only_option_errors([&] { run(po::command_line_parser(args)); });
  fuzz_options::expect_only_option_errors([&] {
    std::vector<std::wstring> wide_args;
    for (const std::string& arg : args) wide_args.push_back(quarn::from_utf8(arg));
    run(po::wcommand_line_parser(wide_args));
  });
  fuzz_options::expect_only_option_errors([&] { po::split_unix(rest); });
  return 0;
}
