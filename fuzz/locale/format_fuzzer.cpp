// Format strings of any shape with a fixed set of arguments: formatting never fails badly,
// leaves the stream as it was, and prints at most a bounded amount per placeholder and per call
// (std::length_error past the limit of a call).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <quarn/locale/detail/format_parser.hpp>
#include <quarn/locale/encoding_utf.hpp>
#include <quarn/locale/format.hpp>
#include <quarn/locale/formatting.hpp>
#include <quarn/locale/generator.hpp>
#include <sstream>
#include <stdexcept>
#include <string>

namespace ql = quarn::locale;

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

const std::locale& test_locale() {
  static const std::locale loc = ql::generator()("C.UTF-8");
  return loc;
}

template <class CharType>
void run(const std::basic_string<CharType>& pattern, const std::basic_string<CharType>& word) {
  std::basic_ostringstream<CharType> out;
  out.imbue(test_locale());
  out.precision(5);
  const auto flags_before = out.flags();
  const double nan = std::nan("");
  const long long huge = std::numeric_limits<long long>::max();
  try {
    out << (ql::basic_format<CharType>(pattern) % word % 1234567 % -2.5 % 1700000000L % nan %
            huge % std::numeric_limits<double>::infinity());
  } catch (const std::length_error&) {
    // Only past the limit of one call, which the arguments here cannot reach on their own.
    check(out.bad());
    check(out.str().size() >= (std::size_t{1} << 20));
  }
  check(out.str().size() <= (std::size_t{1} << 20) + 16 * (pattern.size() + 8 * 4200));
  check(out.width() == 0);
  check(out.precision() == 5);
  check(out.flags() == flags_before);
  check(ql::ios_info::get(out).display_flags() == ql::flags::posix);
  const std::size_t placeholders = pattern.size() / 2 + 1;
  check(out.str().size() <=
        pattern.size() + placeholders * (ql::detail::format_parser::max_width + 64));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string pattern(reinterpret_cast<const char*>(data), size);
  run<char>(pattern, "word");
  run<wchar_t>(ql::conv::utf_to_utf<wchar_t>(pattern), L"word");
  return 0;
}
