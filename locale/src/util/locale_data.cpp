// Parsing language[_Script][_COUNTRY][.encoding][@variant], with '-' accepted for '_'.
#include <quarn/locale/util.hpp>
#include <quarn/locale/util/locale_data.hpp>
#include <stdexcept>

namespace quarn {
namespace locale {
namespace util {
namespace {

// These tests compare ASCII ranges directly, so the C library's locale has no influence and bytes
// above 127 are neither letters nor digits.
bool is_upper(char c) { return c >= 'A' && c <= 'Z'; }
bool is_lower(char c) { return c >= 'a' && c <= 'z'; }
bool is_alpha(char c) { return is_upper(c) || is_lower(c); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
char to_upper(char c) { return is_lower(c) ? static_cast<char>(c - 'a' + 'A') : c; }
char to_lower(char c) { return is_upper(c) ? static_cast<char>(c - 'A' + 'a') : c; }

// An empty string passes the test, so the callers check for an empty part or an exact size first.
bool all_of(const std::string& s, bool (*test)(char)) {
  for (const char c : s) {
    if (!test(c)) return false;
  }
  return true;
}

// Splits `input` at the first of `separators`: the part before it, the separator (or 0) and
// the rest after it.
struct split_result {
  std::string part;
  char separator;
  std::string rest;
};

// A separator of 0 tells a missing separator from a trailing one: "de" gives 0, while "de." gives
// '.' with an empty rest.
split_result split(const std::string& input, const char* separators) {
  const std::size_t at = input.find_first_of(separators);
  if (at == std::string::npos) return {input, 0, std::string()};
  return {input.substr(0, at), input[at], input.substr(at + 1)};
}

}  // namespace

locale_data::locale_data() { reset(); }

locale_data::locale_data(const std::string& name) {
  if (!parse(name)) throw std::invalid_argument("Failed to parse locale name: " + name);
}

// Storing the encoding and setting utf8_ belong together. The flag is taken from the normalised
// name, so "UTF-8" and "utf8" both set it, whatever `uppercase` says.
locale_data& locale_data::encoding(std::string new_encoding, bool uppercase) {
  if (uppercase) {
    for (char& c : new_encoding) c = to_upper(c);
  }
  encoding_ = std::move(new_encoding);
  utf8_ = normalize_encoding(encoding_) == "utf8";
  return *this;
}

// These are the values of the "C" locale. A parse step overwrites only its own part, so a part
// absent from the name keeps the value set here.
void locale_data::reset() {
  language_ = "C";
  script_.clear();
  country_.clear();
  encoding_ = "US-ASCII";
  variant_.clear();
  utf8_ = false;
}

// The reset keeps parts of an earlier name from surviving. On false, the parts stored before the
// failure remain.
bool locale_data::parse(const std::string& name) {
  reset();
  return parse_from_lang(name);
}

std::string locale_data::to_string() const {
  std::string result = language_;
  if (!script_.empty()) result += '_' + script_;
  if (!country_.empty()) result += '_' + country_;
  // US-ASCII is the default after reset and is left out, in any spelling that normalises to the
  // same name, so "de_DE" is written back without an encoding.
  if (!encoding_.empty() && normalize_encoding(encoding_) != normalize_encoding("US-ASCII"))
    result += '.' + encoding_;
  if (!variant_.empty()) result += '@' + variant_;
  return result;
}

// Each step stores its part and hands the rest to a later one. "de_DE.UTF-8@euro" stores "de",
// finds that "DE" is no script, stores it as the country, then stores "UTF-8" and "euro".
bool locale_data::parse_from_lang(const std::string& input) {
  split_result s = split(input, "-_@.");
  if (s.part.empty() || !all_of(s.part, is_alpha)) return false;
  for (char& c : s.part) c = to_lower(c);
  // For "c" and "posix" the language stays the capital "C" set by reset, which is the form the
  // country and variant steps compare with.
  if (s.part != "c" && s.part != "posix") language_ = s.part;
  switch (s.separator) {
    case 0:
      return true;
    case '.':
      return parse_from_encoding(s.rest);
    case '@':
      return parse_from_variant(s.rest);
    default:
      return parse_from_script(s.rest);
  }
}

bool locale_data::parse_from_script(const std::string& input) {
  const split_result s = split(input, "-_@.");
  // Only four letters make a script. Otherwise the country step gets the whole input again,
  // including the part just split off.
  if (s.part.size() != 4 || !all_of(s.part, is_alpha)) return parse_from_country(input);
  script_ = s.part;
  script_[0] = to_upper(script_[0]);
  for (std::size_t i = 1; i < 4; ++i) script_[i] = to_lower(script_[i]);
  switch (s.separator) {
    case 0:
      return true;
    case '.':
      return parse_from_encoding(s.rest);
    case '@':
      return parse_from_variant(s.rest);
    default:
      return parse_from_country(s.rest);
  }
}

bool locale_data::parse_from_country(const std::string& input) {
  if (language_ == "C") return false;
  // '_' and '-' do not split here, so the "US_POSIX" of "en_US_POSIX" arrives in one piece for the
  // comparison below.
  split_result s = split(input, "@.");
  if (s.part.empty()) return false;
  for (char& c : s.part) c = to_upper(c);
  if (all_of(s.part, is_upper)) {
    country_ = s.part;
  } else if (language_ == "en" && s.part == "US_POSIX") {
    // An encoding may still follow, but a variant now fails, because parse_from_variant refuses
    // the language "C".
    language_ = "C";
    country_.clear();
  } else if (s.part.size() == 3 && all_of(s.part, is_digit)) {
    // A country may also be exactly three digits, as in "es_419".
    country_ = s.part;
  } else {
    return false;
  }
  switch (s.separator) {
    case 0:
      return true;
    case '.':
      return parse_from_encoding(s.rest);
    default:
      return parse_from_variant(s.rest);
  }
}

bool locale_data::parse_from_encoding(const std::string& input) {
  const split_result s = split(input, "@");
  if (s.part.empty()) return false;
  // The encoding is stored before the variant is looked at, so it remains set even if the variant
  // fails.
  encoding(s.part, true);
  if (s.separator == '@') return parse_from_variant(s.rest);
  return true;
}

// The variant is the last part and takes all that remains, including any further separators.
bool locale_data::parse_from_variant(const std::string& input) {
  if (language_ == "C" || input.empty()) return false;
  variant_ = input;
  for (char& c : variant_) c = to_lower(c);
  return true;
}

}  // namespace util
}  // namespace locale
}  // namespace quarn
