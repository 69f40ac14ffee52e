// unique_path: a model with every "%" replaced by a random hexadecimal digit.
#include <quarn/filesystem/operations.hpp>

#include "error_sink.hpp"
#include "platform_strategies.hpp"

namespace quarn {
namespace filesystem {
namespace detail {

path unique_path(const path& model, error_code* ec) {
  constexpr const char* digits = "0123456789abcdef";
  const error_sink<path> sink("quarn::filesystem::unique_path", ec);
  std::string name = model.native();
  unsigned char random[16];
  // Each byte gives two digits, so 16 bytes last for 32 digits.
  std::size_t used = sizeof random * 2;
  for (char& c : name) {
    if (c != '%') continue;
    if (used == sizeof random * 2) {
      if (const int error = fill_random(random, sizeof random)) return sink.fail(error);
      used = 0;
    }
    const unsigned char byte = random[used / 2];
    c = digits[used % 2 == 0 ? byte & 0xF : byte >> 4];
    ++used;
  }
  return path(std::move(name));
}

}  // namespace detail
}  // namespace filesystem
}  // namespace quarn
