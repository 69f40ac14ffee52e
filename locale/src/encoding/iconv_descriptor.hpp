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

// What iconv returns when it fails.
constexpr std::size_t iconv_failure = static_cast<std::size_t>(-1);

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
      if (flush(&out, &out_left) != iconv_failure || errno != E2BIG) return;
    }
  }

 private:
  static iconv_t invalid() { return reinterpret_cast<iconv_t>(static_cast<std::size_t>(-1)); }
  iconv_t cd_ = invalid();
};

// What the conversion loop does with input that it cannot convert.
struct conversion_rules {
  // Drop it and go on; otherwise throw conversion_error.
  bool skip = false;
  // Substitutions that iconv counts as irreversible (transliterations) are accepted; otherwise
  // they fail like unconvertible input.
  bool accept_substitutions = false;
  // The bytes of one code unit of the input charset: a skip drops whole units, so that UTF-16
  // and UTF-32 input stays in step.
  std::size_t unit = 1;
};

// The rules of `how` for input in units of `unit` bytes.
inline conversion_rules rules_for(method_type how, std::size_t unit) {
  conversion_rules rules;
  rules.skip = how != method_stop;
  rules.unit = unit;
  return rules;
}

// The size of one code unit of `charset` in bytes: 2 for UTF-16 and UCS-2, 4 for UTF-32 and
// UCS-4, 1 for everything else.
std::size_t code_unit_size(const std::string& charset);

// Opens to <- from. `suffix` ("//IGNORE", "//TRANSLIT") asks iconv to deal with what it cannot
// convert itself; it goes only onto a target name that has no suffix of its own, and is left
// off when the C library does not know it. The result may be closed.
iconv_descriptor open_iconv(const std::string& to, const std::string& from, const char* suffix);

// Opens to <- from for converting with `how`: skipping lets iconv drop what it cannot convert
// itself, as `iconv -c` does, instead of stopping at every such character.
inline iconv_descriptor open_iconv(const std::string& to, const std::string& from,
                                   method_type how) {
  return open_iconv(to, from, how == method_stop ? "" : "//IGNORE");
}

// All of [begin, end) through `cd`, or conversion_error for anything that cannot be converted
// as it is, a substitution included. glibc's iconv returns its count of substitutions only from
// a call that converts everything it is given: one whose output runs out returns E2BIG alone,
// whatever it substituted or dropped before. So the input goes through one call, straight into
// the result; when the result runs out of room, the conversion starts over in a larger one.
template <class CharIn, class CharOut>
std::basic_string<CharOut> iconv_convert_strictly(iconv_descriptor& cd, const CharIn* begin,
                                                  const CharIn* end) {
  const std::size_t total_bytes = static_cast<std::size_t>(end - begin) * sizeof(CharIn);
  std::basic_string<CharOut> result;
  // As many output units as input units, and room for a final shift sequence.
  std::size_t room = static_cast<std::size_t>(end - begin) + 64;
  for (;;) {
    cd.reset();
    result.resize(room);
    const char* in = reinterpret_cast<const char*>(begin);
    std::size_t in_left = total_bytes;
    char* const out_start = reinterpret_cast<char*>(&result[0]);
    char* out = out_start;
    std::size_t out_left = room * sizeof(CharOut);
    std::size_t count = cd.convert(&in, &in_left, &out, &out_left);
    if (count != iconv_failure && count != 0) throw conversion_error();
    // Only conversion counts substitutions: the final flush merely shifts back, and glibc's
    // ISO-2022-CN-EXT counts that as one.
    if (count != iconv_failure) count = cd.flush(&out, &out_left);
    const int error = errno;
    const std::size_t written = static_cast<std::size_t>(out - out_start) / sizeof(CharOut);
    if (count != iconv_failure) {
      result.resize(written);
      return result;
    }
    if (error != E2BIG) throw conversion_error();
    const std::size_t consumed = total_bytes - in_left;
    if (consumed == 0 && written == 0) throw std::runtime_error("No progress, IConv is faulty!");
    // Room for all of it at the rate seen so far.
    const std::size_t expected =
        consumed == 0
            ? 0
            : static_cast<std::size_t>(static_cast<double>(written) * total_bytes / consumed);
    room = std::max(room * 2, expected + expected / 8 + 64);
  }
}

// Converts [begin, end) through `cd`, which starts and ends in its initial state. iconv writes
// into a scratch buffer that stays in the cache, and each call fills many kilobytes of it: a
// call of iconv costs more than converting a few dozen characters.
template <class CharIn, class CharOut>
std::basic_string<CharOut> iconv_convert(iconv_descriptor& cd, const CharIn* begin,
                                         const CharIn* end, const conversion_rules& rules) {
  if (!rules.skip && !rules.accept_substitutions)
    return iconv_convert_strictly<CharIn, CharOut>(cd, begin, end);
  const std::size_t total_bytes = static_cast<std::size_t>(end - begin) * sizeof(CharIn);
  std::basic_string<CharOut> result;
  cd.reset();

  const char* in = reinterpret_cast<const char*>(begin);
  std::size_t in_left = total_bytes;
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
    const bool failed = count == iconv_failure;
    const std::size_t written = static_cast<std::size_t>(out - out_start) / sizeof(CharOut);
    if (result.size() + written > result.capacity()) {
      // Room for the rest at the rate seen so far, first known after the first call: usually
      // one allocation for the whole result. Fresh memory costs more than converting into it.
      const std::size_t consumed = total_bytes - in_left;
      const std::size_t needed = result.size() + written;
      const std::size_t expected =
          consumed == 0 ? needed
                        : static_cast<std::size_t>(static_cast<double>(needed) * total_bytes / consumed);
      result.reserve(std::max(expected + expected / 16 + 16, result.capacity() * 2));
    }
    result.append(scratch, written);
    if (!failed) {
      if (flushing) return result;
      continue;
    }
    const bool progress = in_left != in_before || written != 0;
    if (error == E2BIG) {
      if (!progress) throw std::runtime_error("No progress, IConv is faulty!");
      continue;
    }
    if (error != EILSEQ && error != EINVAL) throw conversion_error();
    if (!rules.skip) throw conversion_error();
    if (flushing) return result;
    // iconv that skips by itself reports EILSEQ after it has dropped something; otherwise it
    // stops at the bad input, and the next call, which makes no progress, drops one unit. The
    // flush still follows when the input runs out, so that a stateful encoding ends in its
    // initial state.
    if (progress) continue;
    const std::size_t dropped = std::min(rules.unit, in_left);
    in += dropped;
    in_left -= dropped;
  }
}

}  // namespace impl
}  // namespace conv
}  // namespace locale
}  // namespace quarn

#endif
