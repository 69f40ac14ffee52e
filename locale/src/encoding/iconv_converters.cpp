// The charset converters and whole-string conversions, all over iconv.
#include <quarn/locale/encoding.hpp>

#include "encoding/iconv_descriptor.hpp"

namespace quarn {
namespace locale {
namespace conv {
namespace impl {
namespace {

// Keeps one descriptor open for repeated calls, sparing an iconv_open each time. iconv_convert
// resets it before reading input, so a call that threw leaves no shift state for the next. The
// descriptor holds that state, so two threads must not convert through one object at once.
template <class CharIn, class CharOut>
class iconv_converter final : public detail::charset_converter<CharIn, CharOut> {
 public:
  iconv_converter(iconv_descriptor cd, const conversion_rules& rules)
      : cd_(std::move(cd)), rules_(rules) {}
  std::basic_string<CharOut> convert(const CharIn* begin, const CharIn* end) override {
    return iconv_convert<CharIn, CharOut>(cd_, begin, end, rules_);
  }

 private:
  iconv_descriptor cd_;
  conversion_rules rules_;
};

// A descriptor and the rules to convert through it.
struct opened {
  iconv_descriptor cd;
  conversion_rules rules;
};

// to <- from with the rules of `how` for input in units of `input_unit` bytes, or
// invalid_charset_error naming `charsets`.
opened open_or_throw(const std::string& to, const std::string& from, method_type how,
                     const std::string& charsets, std::size_t input_unit) {
  // The type of `how` picks the open_iconv overload that chooses the suffix. method_stop gives no
  // suffix and skip = false, which sends iconv_convert down its strict path.
  opened result{open_iconv(to, from, how), rules_for(how, input_unit)};
  // open_iconv reports failure only by a closed descriptor, and iconv must not be called on one.
  if (!result.cd.is_open()) throw invalid_charset_error(charsets);
  return result;
}

// Narrow input comes in code units of its charset `from`, wide input in wchar_t.
opened open_narrow_input(const std::string& to, const std::string& from, method_type how,
                         const std::string& charsets) {
  // The unit comes from the source, since skipping drops input: 2 for UTF-16, where dropping a
  // single byte would misalign all that follows.
  return open_or_throw(to, from, how, charsets, code_unit_size(from));
}

opened open_wide_input(const std::string& to, method_type how, const std::string& charsets) {
  return open_or_throw(to, utf32_name(), how, charsets, sizeof(wchar_t));
}

// Owns the channel by value, so the descriptor is closed on return and also when the conversion
// throws. CharIn and CharOut must fit the charsets it was opened with, as iconv sees only bytes.
template <class CharIn, class CharOut>
std::basic_string<CharOut> convert_once(opened channel, const CharIn* begin, const CharIn* end) {
  return iconv_convert<CharIn, CharOut>(channel.cd, begin, end, channel.rules);
}

template <class CharIn, class CharOut>
std::unique_ptr<iconv_converter<CharIn, CharOut>> make_converter(opened channel) {
  // Moving leaves channel.cd closed, so iconv_close runs once, when the converter is destroyed.
  return std::make_unique<iconv_converter<CharIn, CharOut>>(std::move(channel.cd), channel.rules);
}

// A request for any other backend fails like an unknown charset instead of quietly getting iconv.
void check_backend(detail::conv_backend impl, const std::string& charsets) {
  if (impl != detail::conv_backend::automatic && impl != detail::conv_backend::iconv)
    throw invalid_charset_error(charsets);
}

}  // namespace
}  // namespace impl

template <>
std::string to_utf<char>(const char* begin, const char* end, const std::string& charset,
                         method_type how) {
  // Text already in UTF-8 takes the same route, so malformed bytes are still rejected or skipped
  // as `how` says.
  return impl::convert_once<char, char>(impl::open_narrow_input("UTF-8", charset, how, charset),
                                        begin, end);
}

template <>
std::wstring to_utf<wchar_t>(const char* begin, const char* end, const std::string& charset,
                             method_type how) {
  // The name carries its byte order; with plain UTF-32, iconv may put a byte order mark at the
  // start of the result.
  return impl::convert_once<char, wchar_t>(
      impl::open_narrow_input(impl::utf32_name(), charset, how, charset), begin, end);
}

template <>
std::string from_utf<char>(const char* begin, const char* end, const std::string& charset,
                           method_type how) {
  // The unit for UTF-8 is one byte. If iconv stops at a three-byte character that the target
  // lacks, the loop drops E2, then 82, then AC, each after a call without progress.
  return impl::convert_once<char, char>(impl::open_narrow_input(charset, "UTF-8", how, charset),
                                        begin, end);
}

template <>
std::string from_utf<wchar_t>(const wchar_t* begin, const wchar_t* end, const std::string& charset,
                              method_type how) {
  // Here a skip drops four bytes, one whole wchar_t.
  return impl::convert_once<wchar_t, char>(impl::open_wide_input(charset, how, charset), begin,
                                           end);
}

std::string between(const char* begin, const char* end, const std::string& target_charset,
                    const std::string& source_charset, method_type how) {
  // A failed open does not tell which name was refused, so the error gives both.
  return impl::convert_once<char, char>(
      impl::open_narrow_input(target_charset, source_charset, how,
                              target_charset + " or " + source_charset),
      begin, end);
}

namespace detail {

template <>
std::unique_ptr<utf_encoder<char>> make_utf_encoder<char>(const std::string& charset,
                                                          method_type how, conv_backend impl) {
  impl::check_backend(impl, charset);
  // An encoder reads charset bytes and produces UTF. A bad name throws here, before any text is
  // converted.
  return impl::make_converter<char, char>(impl::open_narrow_input("UTF-8", charset, how, charset));
}

template <>
std::unique_ptr<utf_encoder<wchar_t>> make_utf_encoder<wchar_t>(const std::string& charset,
                                                                method_type how,
                                                                conv_backend impl) {
  impl::check_backend(impl, charset);
  return impl::make_converter<char, wchar_t>(
      impl::open_narrow_input(impl::utf32_name(), charset, how, charset));
}

template <>
std::unique_ptr<utf_decoder<char>> make_utf_decoder<char>(const std::string& charset,
                                                          method_type how, conv_backend impl) {
  impl::check_backend(impl, charset);
  return impl::make_converter<char, char>(impl::open_narrow_input(charset, "UTF-8", how, charset));
}

template <>
std::unique_ptr<utf_decoder<wchar_t>> make_utf_decoder<wchar_t>(const std::string& charset,
                                                                method_type how,
                                                                conv_backend impl) {
  impl::check_backend(impl, charset);
  // The reverse of the encoder: wchar_t units in, charset bytes out.
  return impl::make_converter<wchar_t, char>(impl::open_wide_input(charset, how, charset));
}

std::unique_ptr<narrow_converter> make_narrow_converter(const std::string& source,
                                                        const std::string& target,
                                                        method_type how, conv_backend impl) {
  const std::string charsets = source + " or " + target;
  impl::check_backend(impl, charsets);
  // The arguments swap places because opening takes the target first, as iconv_open does.
  return impl::make_converter<char, char>(impl::open_narrow_input(target, source, how, charsets));
}

}  // namespace detail
}  // namespace conv
}  // namespace locale
}  // namespace quarn
