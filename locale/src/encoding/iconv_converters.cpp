// The charset converters and whole-string conversions, all over iconv.
#include <quarn/locale/encoding.hpp>

#include "encoding/iconv_descriptor.hpp"

namespace quarn {
namespace locale {
namespace conv {
namespace impl {
namespace {

template <class CharIn, class CharOut>
class iconv_converter final : public detail::charset_converter<CharIn, CharOut> {
 public:
  iconv_converter(iconv_descriptor cd, method_type how) : cd_(std::move(cd)), how_(how) {}
  std::basic_string<CharOut> convert(const CharIn* begin, const CharIn* end) override {
    return iconv_convert<CharIn, CharOut>(cd_, begin, end, how_);
  }

 private:
  iconv_descriptor cd_;
  method_type how_;
};

// Opens to <- from, or throws invalid_charset_error naming `charsets`.
iconv_descriptor open_or_throw(const std::string& to, const std::string& from,
                               const std::string& charsets) {
  iconv_descriptor cd(to.c_str(), from.c_str());
  if (!cd.is_open()) throw invalid_charset_error(charsets);
  return cd;
}

void check_backend(detail::conv_backend impl, const std::string& charsets) {
  if (impl != detail::conv_backend::automatic && impl != detail::conv_backend::iconv)
    throw invalid_charset_error(charsets);
}

}  // namespace
}  // namespace impl

template <>
std::string to_utf<char>(const char* begin, const char* end, const std::string& charset,
                         method_type how) {
  impl::iconv_descriptor cd = impl::open_or_throw("UTF-8", charset, charset);
  return impl::iconv_convert<char, char>(cd, begin, end, how);
}

template <>
std::wstring to_utf<wchar_t>(const char* begin, const char* end, const std::string& charset,
                             method_type how) {
  impl::iconv_descriptor cd = impl::open_or_throw(impl::utf32_name(), charset, charset);
  return impl::iconv_convert<char, wchar_t>(cd, begin, end, how);
}

template <>
std::string from_utf<char>(const char* begin, const char* end, const std::string& charset,
                           method_type how) {
  impl::iconv_descriptor cd = impl::open_or_throw(charset, "UTF-8", charset);
  return impl::iconv_convert<char, char>(cd, begin, end, how);
}

template <>
std::string from_utf<wchar_t>(const wchar_t* begin, const wchar_t* end, const std::string& charset,
                              method_type how) {
  impl::iconv_descriptor cd = impl::open_or_throw(charset, impl::utf32_name(), charset);
  return impl::iconv_convert<wchar_t, char>(cd, begin, end, how);
}

std::string between(const char* begin, const char* end, const std::string& target_charset,
                    const std::string& source_charset, method_type how) {
  impl::iconv_descriptor cd =
      impl::open_or_throw(target_charset, source_charset, target_charset + " or " + source_charset);
  return impl::iconv_convert<char, char>(cd, begin, end, how);
}

namespace detail {

template <>
std::unique_ptr<utf_encoder<char>> make_utf_encoder<char>(const std::string& charset,
                                                          method_type how, conv_backend impl) {
  impl::check_backend(impl, charset);
  return std::make_unique<impl::iconv_converter<char, char>>(
      impl::open_or_throw("UTF-8", charset, charset), how);
}

template <>
std::unique_ptr<utf_encoder<wchar_t>> make_utf_encoder<wchar_t>(const std::string& charset,
                                                                method_type how,
                                                                conv_backend impl) {
  impl::check_backend(impl, charset);
  return std::make_unique<impl::iconv_converter<char, wchar_t>>(
      impl::open_or_throw(impl::utf32_name(), charset, charset), how);
}

template <>
std::unique_ptr<utf_decoder<char>> make_utf_decoder<char>(const std::string& charset,
                                                          method_type how, conv_backend impl) {
  impl::check_backend(impl, charset);
  return std::make_unique<impl::iconv_converter<char, char>>(
      impl::open_or_throw(charset, "UTF-8", charset), how);
}

template <>
std::unique_ptr<utf_decoder<wchar_t>> make_utf_decoder<wchar_t>(const std::string& charset,
                                                                method_type how,
                                                                conv_backend impl) {
  impl::check_backend(impl, charset);
  return std::make_unique<impl::iconv_converter<wchar_t, char>>(
      impl::open_or_throw(charset, impl::utf32_name(), charset), how);
}

std::unique_ptr<narrow_converter> make_narrow_converter(const std::string& source,
                                                        const std::string& target,
                                                        method_type how, conv_backend impl) {
  const std::string charsets = source + " or " + target;
  impl::check_backend(impl, charsets);
  return std::make_unique<impl::iconv_converter<char, char>>(
      impl::open_or_throw(target, source, charsets), how);
}

}  // namespace detail
}  // namespace conv
}  // namespace locale
}  // namespace quarn
