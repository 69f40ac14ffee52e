#include <quarn/detail/codecvt_convert.hpp>
#include <quarn/program_options/detail/convert.hpp>
#include <quarn/program_options/detail/utf8_codecvt_facet.hpp>
#include <quarn/throw_exception.hpp>

#include <stdexcept>

namespace quarn {

namespace {

// Created when the library is loaded; never destroyed through a locale, so its count of
// references stays with us.
const program_options::detail::utf8_codecvt_facet utf8_facet(1);

// Converts the whole input through a small buffer, emptied after every call of the facet. An
// error, or a call that makes no output (an incomplete sequence at the end), fails the
// conversion.
template <class ToChar, class FromChar>
std::basic_string<ToChar> convert(const std::basic_string<FromChar>& s, const wide_codecvt& cvt) {
  std::basic_string<ToChar> result;
  ToChar buffer[64];
  if (detail::codecvt_convert(cvt, s.data(), s.data() + s.size(), buffer,
                              sizeof buffer / sizeof *buffer, result,
                              detail::codecvt_passes::repeated) != std::codecvt_base::ok)
    throw_wrapped(std::logic_error("character conversion failed"));
  return result;
}

}  // namespace

std::wstring from_8_bit(const std::string& s, const wide_codecvt& cvt) {
  return convert<wchar_t>(s, cvt);
}

std::string to_8_bit(const std::wstring& s, const wide_codecvt& cvt) {
  return convert<char>(s, cvt);
}

std::wstring from_utf8(const std::string& s) { return from_8_bit(s, utf8_facet); }

std::string to_utf8(const std::wstring& s) { return to_8_bit(s, utf8_facet); }

// The locale copy keeps the facet alive while it is used, even if the global locale changes.
std::wstring from_local_8_bit(const std::string& s) {
  const std::locale global;
  return from_8_bit(s, std::use_facet<wide_codecvt>(global));
}

std::string to_local_8_bit(const std::wstring& s) {
  const std::locale global;
  return to_8_bit(s, std::use_facet<wide_codecvt>(global));
}

namespace program_options {

std::string to_internal(const std::string& s) { return s; }

std::string to_internal(const std::wstring& s) { return to_utf8(s); }

}  // namespace program_options
}  // namespace quarn
