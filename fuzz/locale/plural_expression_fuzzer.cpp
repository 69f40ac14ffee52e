// Any text as a "plural=" expression: compiling gives a tree or null, never a crash or an
// endless recursion, and evaluating a tree is defined for every count.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <quarn/locale/gnu_gettext.hpp>
#include <string>

namespace lambda = quarn::locale::gnu_gettext::lambda;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const lambda::plural_ptr expr = lambda::compile(text.c_str());
  if (!expr) return 0;
  const long long counts[] = {0, 1, 2, 3, 5, 11, 21, 100, 101, -1, -2,
                              std::numeric_limits<long long>::min(),
                              std::numeric_limits<long long>::max()};
  for (const long long n : counts) static_cast<void>((*expr)(n));
  return 0;
}
