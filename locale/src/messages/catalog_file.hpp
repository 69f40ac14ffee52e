// Reading a catalog file from disk.
#ifndef QUARN_LOCALE_SRC_MESSAGES_CATALOG_FILE_HPP
#define QUARN_LOCALE_SRC_MESSAGES_CATALOG_FILE_HPP

#include <cstdint>
#include <string>
#include <vector>

namespace quarn {
namespace locale {
namespace gnu_gettext {

// Larger files are not catalogs anyone wrote by hand or with msgfmt.
constexpr std::uint64_t max_catalog_size = std::uint64_t(256) << 20;

// The whole content of the regular file `path`; empty when it cannot be opened, is not a
// regular file, or is larger than max_catalog_size. Throws std::runtime_error("Failed to read
// file") when reading stops short.
std::vector<char> read_catalog_file(const std::string& path);

}  // namespace gnu_gettext
}  // namespace locale
}  // namespace quarn

#endif
