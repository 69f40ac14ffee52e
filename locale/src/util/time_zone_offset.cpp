#include "util/time_zone_offset.hpp"

#include <cctype>
#include <string>

namespace quarn {
namespace locale {
namespace util {
namespace {

constexpr int max_offset_hours = 24;

// Reads up to max_digits decimal digits; false when there is none.
bool read_number(const std::string& s, std::size_t& pos, std::size_t max_digits, int& value) {
  const std::size_t start = pos;
  value = 0;
  while (pos < s.size() && pos - start < max_digits &&
         std::isdigit(static_cast<unsigned char>(s[pos]))) {
    value = value * 10 + (s[pos] - '0');
    ++pos;
  }
  return pos > start;
}

}  // namespace

int time_zone_offset(const std::string& name) {
  // Formatting asks for the offset of every value it writes: the common short names ("", "GMT")
  // return at once, and case is folded for ASCII only, whatever the C library's locale.
  if (name.size() < 4) return 0;
  std::string tz;
  tz.reserve(name.size());
  for (char c : name) {
    if (c == ' ') continue;
    tz += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  }
  if (tz.size() < 4 || (tz.compare(0, 3, "GMT") != 0 && tz.compare(0, 3, "UTC") != 0)) return 0;

  std::size_t pos = 3;
  int sign = 1;
  if (tz[pos] == '+' || tz[pos] == '-') {
    if (tz[pos] == '-') sign = -1;
    ++pos;
  }
  const std::size_t digits_start = pos;
  int hours = 0;
  int minutes = 0;
  // Reading stops after five digits: no offset has that many, and the value cannot overflow.
  if (!read_number(tz, pos, 5, hours)) return 0;
  const std::size_t digits = pos - digits_start;
  if (pos < tz.size() && tz[pos] == ':') {
    ++pos;
    if (digits > 2 || !read_number(tz, pos, 2, minutes)) return 0;
  } else if (digits == 3 || digits == 4) {
    // "+0530" is five hours and thirty minutes, not 530 hours.
    minutes = hours % 100;
    hours /= 100;
  } else if (digits > 4) {
    return 0;
  }
  if (pos != tz.size() || minutes > 59 || hours * 60 + minutes > max_offset_hours * 60) return 0;
  return sign * (hours * 3600 + minutes * 60);
}

}  // namespace util
}  // namespace locale
}  // namespace quarn
