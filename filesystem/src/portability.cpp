// Checks of single names against the naming rules of other systems.
#include "path_access.hpp"

#include <quarn/filesystem/path.hpp>

#include <algorithm>

namespace quarn {
namespace filesystem {

namespace {

using detail::is_dot_or_dot_dot;

constexpr const char* posix_characters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789._-";


bool is_windows_invalid(char c) {
  const auto byte = static_cast<unsigned char>(c);
  // Compared unsigned because plain char may be signed: a UTF-8 byte such as 0xC3 would otherwise
  // be negative, fall below 0x20 and be rejected as a control character.
  return byte < 0x20 || std::string_view("<>:\"/\\|").find(c) != std::string_view::npos;
}

}  // namespace

bool portable_posix_name(const std::string& name) {
  return !name.empty() && name.find_first_not_of(posix_characters) == std::string::npos;
}

bool windows_name(const std::string& name) {
  if (name.empty() || std::any_of(name.begin(), name.end(), is_windows_invalid)) return false;
  if (name.front() == ' ' || name.back() == ' ') return false;
  // A trailing dot is refused, so "a." fails, while "." and ".." pass as directory names.
  return name.back() != '.' || is_dot_or_dot_dot(name);
}

bool portable_name(const std::string& name) {
  if (is_dot_or_dot_dot(name)) return true;
  // The character set already excludes spaces; windows_name still matters here for the trailing
  // dot, as in "a.".
  return windows_name(name) && portable_posix_name(name) && name[0] != '-' && name[0] != '.';
}

bool portable_directory_name(const std::string& name) {
  return is_dot_or_dot_dot(name) || (portable_name(name) && name.find('.') == std::string::npos);
}

bool portable_file_name(const std::string& name) {
  if (is_dot_or_dot_dot(name) || !portable_name(name)) return false;
  const std::size_t dot = name.find('.');
  if (dot == std::string::npos) return true;
  // At most one dot and three characters after it: "a.txt" gives 5 - 1 - 1 = 3 and passes,
  // "a.html" gives 4 and fails, "a.b.c" fails on its second dot.
  return name.find('.', dot + 1) == std::string::npos && name.size() - dot - 1 <= 3;
}

bool native(const std::string& name) {
  return !name.empty() && name[0] != ' ' && name.find('/') == std::string::npos;
}

}  // namespace filesystem
}  // namespace quarn
