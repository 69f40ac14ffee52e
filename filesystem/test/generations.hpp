// Functions compiled with the default (v4) path generation, for a test compiled with v3.
#ifndef QUARN_FILESYSTEM_TEST_GENERATIONS_HPP
#define QUARN_FILESYSTEM_TEST_GENERATIONS_HPP

#include <quarn/filesystem/path.hpp>

namespace quarn_test {

namespace fs = quarn::filesystem;

fs::path filename_as_v4(const fs::path& p);
fs::path joined_as_v4(const fs::path& a, const fs::path& b);

}  // namespace quarn_test

#endif
