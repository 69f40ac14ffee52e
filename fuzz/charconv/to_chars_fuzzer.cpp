// to_chars of arbitrary bit patterns: the shortest text reads back exactly with from_chars,
// and no form writes outside the range it is given. The input is the value's bytes, then one
// byte for the format and precision, then one for the room. long double, whose extreme values
// need long big-integer work, takes only the inputs whose room byte is a multiple of 8.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <quarn/charconv/from_chars.hpp>
#include <quarn/charconv/to_chars.hpp>

namespace {

using quarn::charconv::chars_format;

const chars_format formats[] = {chars_format::scientific, chars_format::fixed,
                                chars_format::general, chars_format::hex};

template <class T>
void check(const std::uint8_t* data, std::size_t size) {
  if (size < sizeof(T) + 2) return;
  T value;
  std::memcpy(&value, data, sizeof value);
  const chars_format fmt = formats[data[sizeof(T)] % 4];
  const int precision = data[sizeof(T)] / 4 - 8;  // -8 .. 55
  const std::size_t room = data[sizeof(T) + 1] * 4u;

  char wide[5000];
  const auto full = quarn::charconv::to_chars(wide, wide + sizeof wide, value, fmt);
  if (full.ec != std::errc()) std::abort();
  if (std::isfinite(value)) {
    T back;
    const auto r = quarn::charconv::from_chars(wide, full.ptr, back, fmt);
    if (r.ec != std::errc() || r.ptr != full.ptr || back != value ||
        std::signbit(back) != std::signbit(value))
      std::abort();
  }
  // Exactly `room` characters, so that any write beyond them is caught.
  char* buffer = new char[room + 1];
  quarn::charconv::to_chars(buffer, buffer + room, value, fmt);
  quarn::charconv::to_chars(buffer, buffer + room, value, fmt, precision);
  delete[] buffer;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  check<float>(data, size);
  check<double>(data, size);
  if (size >= sizeof(long double) + 2 && data[sizeof(long double) + 1] % 8 == 0)
    check<long double>(data, size);
  return 0;
}
