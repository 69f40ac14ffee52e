// An owned iconv descriptor and the conversion loop shared by every iconv-based converter.
#ifndef QUARN_LOCALE_SRC_ICONV_DESCRIPTOR_HPP
#define QUARN_LOCALE_SRC_ICONV_DESCRIPTOR_HPP

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <quarn/locale/encoding_errors.hpp>
#include <stdexcept>
#include <string>
#include <utility>

namespace quarn {
namespace locale {
namespace conv {
namespace impl {

// iconv's name of wchar_t text: UTF-32 in the platform's byte order.
inline const char* utf32_name() {
  static_assert(sizeof(wchar_t) == 4, "wide strings hold UTF-32 code points");
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
  return "UTF-32BE";
#else
  return "UTF-32LE";
#endif
}

class iconv_descriptor {
 public:
  iconv_descriptor() = default;
  iconv_descriptor(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  iconv_descriptor(const iconv_descriptor&) = delete;
  iconv_descriptor& operator=(const iconv_descriptor&) = delete;
  iconv_descriptor(iconv_descriptor&& other) noexcept : cd_(std::exchange(other.cd_, invalid())) {}
  iconv_descriptor& operator=(iconv_descriptor&& other) noexcept {
    std::swap(cd_, other.cd_);
    return *this;
  }
  ~iconv_descriptor() {
    if (is_open()) iconv_close(cd_);
  }

  bool is_open() const { return cd_ != invalid(); }
  iconv_t get() const { return cd_; }

  std::size_t convert(const char** in, std::size_t* in_left, char** out, std::size_t* out_left) {
    return iconv(cd_, const_cast<char**>(in), in_left, out, out_left);
  }

  // Writes the sequence that returns to the initial shift state, if any. The input is a null
  // pointer of zero length held in real variables: some C libraries crash when the pointers
  // to them are null themselves.
  std::size_t flush(char** out, std::size_t* out_left) {
    char* no_input = nullptr;
    std::size_t no_length = 0;
    return iconv(cd_, &no_input, &no_length, out, out_left);
  }

  // Back to the initial state; the shift sequence that this may produce is thrown away.
  void reset() {
    char buffer[64];
    for (;;) {
      char* out = buffer;
      std::size_t out_left = sizeof(buffer);
      if (flush(&out, &out_left) != static_cast<std::size_t>(-1) || errno != E2BIG) return;
    }
  }

 private:
  static iconv_t invalid() { return reinterpret_cast<iconv_t>(static_cast<std::size_t>(-1)); }
  iconv_t cd_ = invalid();
};

// Converts [begin, end) through `cd`, which starts and ends in its initial state. iconv writes
// into a scratch buffer that stays in the cache, and each call fills many kilobytes of it: a
// call of iconv costs more than converting a few dozen characters.
template <class CharIn, class CharOut>
std::basic_string<CharOut> iconv_convert(iconv_descriptor& cd, const CharIn* begin,
                                         const CharIn* end, method_type how) {
  constexpr std::size_t unit = sizeof(CharIn);
  const std::size_t total_units = static_cast<std::size_t>(end - begin);
  std::basic_string<CharOut> result;
  cd.reset();

  const char* in = reinterpret_cast<const char*>(begin);
  std::size_t in_left = total_units * unit;
  bool flushing = false;
  CharOut scratch[16384 / sizeof(CharOut)];
  for (;;) {
    char* const out_start = reinterpret_cast<char*>(scratch);
    char* out = out_start;
    std::size_t out_left = sizeof(scratch);
    const std::size_t in_before = in_left;
    if (in_left == 0) flushing = true;
    const std::size_t count =
        flushing ? cd.flush(&out, &out_left) : cd.convert(&in, &in_left, &out, &out_left);
    const int error = errno;
    const bool failed = count == static_cast<std::size_t>(-1);
    if (!failed && count != 0 && how == method_stop) throw conversion_error();
    const std::size_t written = static_cast<std::size_t>(out - out_start) / sizeof(CharOut);
    if (result.size() + written > result.capacity()) {
      // Room for the rest at the rate seen so far, first known after the first call: usually
      // one allocation for the whole result. Fresh memory costs more than converting into it.
      const std::size_t consumed = total_units - in_left / unit;
      const std::size_t needed = result.size() + written;
      const std::size_t expected =
          consumed == 0 ? needed
                        : static_cast<std::size_t>(static_cast<double>(needed) * total_units / consumed);
      result.reserve(std::max(expected + expected / 16 + 16, result.capacity() * 2));
    }
    result.append(scratch, written);
    if (!failed) {
      if (flushing) return result;
      continue;
    }
    if (error == E2BIG) {
      if (in_left == in_before && written == 0)
        throw std::runtime_error("No progress, IConv is faulty!");
      continue;
    }
    if (error != EILSEQ && error != EINVAL) throw conversion_error();
    if (how == method_stop) throw conversion_error();
    if (flushing) return result;
    // Drop one input unit and go on; the flush still follows when the input runs out, so
    // that a stateful encoding ends in its initial state.
    in += unit;
    in_left -= unit;
  }
}

}  // namespace impl
}  // namespace conv
}  // namespace locale
}  // namespace quarn

#endif
