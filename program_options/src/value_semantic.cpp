/*
 * Turns the tokens of an option into a stored value. The codecvt helpers first bring the tokens
 * into the character type and encoding the value works with, then hand them to xparse(). The
 * validate() overloads convert to bool and string, after refusing an option that already has a
 * value; the narrow and wide bool versions share one table of spellings. untyped_value skips
 * conversion and keeps the plain string.
 */
#include "ascii_text.hpp"

#include <quarn/program_options/detail/convert.hpp>
#include <quarn/program_options/value_semantic.hpp>
#include <quarn/throw_exception.hpp>

#include <algorithm>

namespace quarn {
namespace program_options {

namespace detail {
// Not const, so a program can assign another word and untyped_value::name() returns that from then
// on.
std::string arg("arg");
}  // namespace detail

template class typed_value<bool, char>;

namespace {

using detail::ascii_lower;

// The bool reading of a lower-cased token: 1 true, 0 false, -1 neither.
template <class charT>
int bool_reading(const std::basic_string<charT>& s) {
  // Only ASCII spellings count, so that a wide character is never narrowed into one.
  if (std::any_of(s.begin(), s.end(),
                  [](charT c) { return static_cast<unsigned long>(c) > 0x7F; }))
    return -1;
  const std::string narrow(s.begin(), s.end());
  // Empty text is a yes, so that a flag given without a value turns on.
  if (narrow.empty() || narrow == "1" || narrow == "on" || narrow == "yes" || narrow == "true")
    return 1;
  if (narrow == "0" || narrow == "off" || narrow == "no" || narrow == "false") return 0;
  return -1;
}

}  // namespace

void value_semantic_codecvt_helper<char>::parse(any& value_store,
                                                const std::vector<std::string>& new_tokens,
                                                bool utf8) const {
  // These tokens need no conversion and go on unchanged.
  if (!utf8) {
    xparse(value_store, new_tokens);
    return;
  }
  // Tokens from a wide source reach a narrow value in the user's own encoding.
  std::vector<std::string> local_tokens;
  local_tokens.reserve(new_tokens.size());
  for (const std::string& token : new_tokens) local_tokens.push_back(to_local_8_bit(from_utf8(token)));
  xparse(value_store, local_tokens);
}

// Conversion is needed in both cases here; the flag only tells which encoding the narrow tokens
// are in.
void value_semantic_codecvt_helper<wchar_t>::parse(any& value_store,
                                                   const std::vector<std::string>& new_tokens,
                                                   bool utf8) const {
  std::vector<std::wstring> tokens;
  tokens.reserve(new_tokens.size());
  for (const std::string& token : new_tokens)
    tokens.push_back(utf8 ? from_utf8(token) : from_local_8_bit(token));
  xparse(value_store, tokens);
}

std::string untyped_value::name() const { return detail::arg; }

// Without a token an empty string is stored, not nothing, so that has_value() still shows that the
// option was given and a second occurrence is refused.
void untyped_value::xparse(any& value_store, const std::vector<std::string>& new_tokens) const {
  if (value_store.has_value()) throw_wrapped(multiple_occurrences());
  if (new_tokens.size() > 1) throw_wrapped(multiple_values());
  value_store = new_tokens.empty() ? std::string() : new_tokens.front();
}

typed_value<bool>* bool_switch() { return bool_switch(nullptr); }

// An absent switch reads as false through its default, and a given one takes no token. v may be
// null, as the overload above shows.
typed_value<bool>* bool_switch(bool* v) {
  typed_value<bool>* r = new typed_value<bool>(v);
  r->default_value(false);
  r->zero_tokens();
  return r;
}

namespace validators {

// Called before any conversion in each validate() here, so a repeated option is an error and does
// not overwrite the first value.
void check_first_occurrence(const any& value) {
  if (value.has_value()) throw_wrapped(multiple_occurrences());
}

}  // namespace validators

// The unnamed bool* carries no data; its type selects the overload for the target type.
void validate(any& v, const std::vector<std::string>& tokens, bool*, int) {
  validators::check_first_occurrence(v);
  const std::string s = ascii_lower(validators::single_string(tokens, true));
  const int reading = bool_reading(s);
  // The message shows the lower-cased text, so "Maybe" is reported as "maybe".
  if (reading < 0) throw_wrapped(invalid_bool_value(s));
  v = any(reading == 1);
}

void validate(any& v, const std::vector<std::wstring>& tokens, bool*, int) {
  validators::check_first_occurrence(v);
  const std::wstring s = ascii_lower(validators::single_string(tokens, true));
  const int reading = bool_reading(s);
  if (reading < 0) {
    std::string shown;
    // The text may hold characters the local encoding lacks. Catching that failure keeps the
    // reported error about the bool value instead of about the encoding.
    try {
      shown = to_local_8_bit(s);
    } catch (const std::logic_error&) {
      shown = "<unrepresentable unicode string>";
    }
    throw_wrapped(invalid_bool_value(shown));
  }
  v = any(reading == 1);
}

// The text is kept as given, case included, unlike in the bool overloads.
void validate(any& v, const std::vector<std::string>& tokens, std::string*, int) {
  validators::check_first_occurrence(v);
  v = any(validators::single_string(tokens));
}

void validate(any& v, const std::vector<std::wstring>& tokens, std::string*, int) {
  validators::check_first_occurrence(v);
  v = any(validators::single_string(tokens));
}

}  // namespace program_options
}  // namespace quarn
