// The v4 side of the generations test: the same path members, compiled with the default
// generation in a translation unit of their own.
#include "generations.hpp"

namespace quarn_test {

fs::path filename_as_v4(const fs::path& p) { return p.filename(); }
fs::path joined_as_v4(const fs::path& a, const fs::path& b) { return a / b; }

}  // namespace quarn_test
