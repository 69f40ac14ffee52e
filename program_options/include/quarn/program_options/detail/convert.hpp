// Conversions between narrow and wide strings, used by the value semantics and the wide
// parsers. Each throws std::logic_error "character conversion failed" (wrapped) when the input
// does not convert, including an incomplete sequence at its end.
#ifndef QUARN_PROGRAM_OPTIONS_DETAIL_CONVERT_HPP
#define QUARN_PROGRAM_OPTIONS_DETAIL_CONVERT_HPP

#include <quarn/program_options/visibility.hpp>

#include <cwchar>
#include <locale>
#include <string>

namespace quarn {

using wide_codecvt = std::codecvt<wchar_t, char, std::mbstate_t>;

// Through the given facet.
QUARN_PROGRAM_OPTIONS_DECL std::wstring from_8_bit(const std::string& s, const wide_codecvt& cvt);
QUARN_PROGRAM_OPTIONS_DECL std::string to_8_bit(const std::wstring& s, const wide_codecvt& cvt);

// UTF-8 (in its original form of up to six bytes a character).
QUARN_PROGRAM_OPTIONS_DECL std::wstring from_utf8(const std::string& s);
QUARN_PROGRAM_OPTIONS_DECL std::string to_utf8(const std::wstring& s);

// The encoding of the global locale at the time of the call.
QUARN_PROGRAM_OPTIONS_DECL std::wstring from_local_8_bit(const std::string& s);
QUARN_PROGRAM_OPTIONS_DECL std::string to_local_8_bit(const std::wstring& s);

namespace program_options {

// The narrow form in which the parsers work: unchanged for narrow text, UTF-8 for wide text.
QUARN_PROGRAM_OPTIONS_DECL std::string to_internal(const std::string& s);
QUARN_PROGRAM_OPTIONS_DECL std::string to_internal(const std::wstring& s);

}  // namespace program_options
}  // namespace quarn

#endif
