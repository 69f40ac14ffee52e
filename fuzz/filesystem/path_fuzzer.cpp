// The lexical path algorithms on arbitrary bytes. The input is two paths separated by the
// first newline. Besides running every algorithm of both generations, it checks properties
// that must hold for any path:
//   - iterating backwards yields the forward elements in reverse;
//   - a path equals its parent path joined with its file name (when it has a relative part),
//     and its root path joined with its relative path;
//   - lexically_normal is idempotent;
//   - comparison is antisymmetric.
#include <quarn/filesystem/detail/utf8_codecvt_facet.hpp>
#include <quarn/filesystem/path.hpp>
#include <quarn/system/system_error.hpp>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace fs = quarn::filesystem;
namespace algo = quarn::filesystem::detail::path_algorithms;

namespace {

void require(bool condition) {
  if (!condition) std::abort();
}

std::vector<std::string> elements(const fs::path& p, bool v3) {
  std::vector<std::string> out;
  for (auto it = p.begin(); it != p.end(); v3 ? algo::increment_v3(it) : algo::increment_v4(it))
    out.push_back(it->string());
  return out;
}

std::vector<std::string> elements_backwards(const fs::path& p, bool v3) {
  std::vector<std::string> out;
  for (auto it = p.end(); it != p.begin();) {
    v3 ? algo::decrement_v3(it) : algo::decrement_v4(it);
    out.insert(out.begin(), it->string());
  }
  return out;
}

void check_one(const fs::path& p) {
  for (bool v3 : {true, false}) require(elements(p, v3) == elements_backwards(p, v3));

  if (p.has_relative_path()) require(p.parent_path() / p.filename() == p);
  require(p.root_path() / p.relative_path() == p);

  const fs::path normal3 = algo::lexically_normal_v3(p);
  const fs::path normal4 = algo::lexically_normal_v4(p);
  require(algo::lexically_normal_v4(normal4).native() == normal4.native());
  require(algo::lexically_normal_v3(normal3).native() == normal3.native());

  fs::path edited = p;
  algo::remove_filename_v3(edited);
  edited = p;
  algo::replace_extension_v3(edited, ".x");
  algo::replace_extension_v4(edited, "y");
  algo::stem_v3(p);
  algo::extension_v3(p);
  algo::generic_path_v4(p);
  const std::string& s = p.native();
  edited = p;
  algo::append_v3(edited, s.data(), s.data() + s.size());
  algo::append_v4(edited, s.data() + s.size() / 2, s.data() + s.size());

  try {
    static const fs::detail::utf8_codecvt_facet utf8(1);
    const std::wstring wide = p.wstring(utf8);
    fs::path back(wide, utf8);
  } catch (const quarn::system::system_error&) {
    // Not UTF-8: reported, as it should be.
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::size_t newline = input.find('\n');
  const fs::path a(input.substr(0, newline));
  const fs::path b(newline == std::string::npos ? std::string() : input.substr(newline + 1));
  check_one(a);
  check_one(b);
  require(algo::compare_v3(a, b) == -algo::compare_v3(b, a));
  require(algo::compare_v4(a, b) == -algo::compare_v4(b, a));
  a.lexically_relative(b);
  return 0;
}
