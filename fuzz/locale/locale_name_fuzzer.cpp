// Locale names of any shape: parsing never fails badly, a parsed name's normal form parses to
// the same parts, and generating a locale from it never throws.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <quarn/locale/generator.hpp>
#include <quarn/locale/info.hpp>
#include <quarn/locale/util.hpp>
#include <quarn/locale/util/locale_data.hpp>
#include <stdexcept>
#include <string>

namespace ql = quarn::locale;

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string name(reinterpret_cast<const char*>(data), size);
  ql::util::locale_data parsed;
  const bool ok = parsed.parse(name);
  try {
    const ql::util::locale_data thrown(name);
    check(ok);
  } catch (const std::invalid_argument&) {
    check(!ok);
  }
  if (ok) {
    const ql::util::locale_data again(parsed.to_string());
    check(again.language() == parsed.language());
    check(again.script() == parsed.script());
    check(again.country() == parsed.country());
    check(again.variant() == parsed.variant());
    check(again.is_utf8() == parsed.is_utf8());
    check(again.to_string() == parsed.to_string());
  }

  static ql::generator gen;
  gen.categories(ql::cat_codepage | ql::cat_collation | ql::cat_information);
  const std::locale loc = gen(name);
  // An empty name stands for the user's default.
  check(std::use_facet<ql::info>(loc).name() == (name.empty() ? ql::util::get_system_locale() : name));
  return 0;
}
