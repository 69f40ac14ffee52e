/*
 * Recognises the names of single-byte encodings and finds the spelling to give iconv. A name is
 * first reduced to lower-case letters and digits, then looked up by binary search in a sorted
 * table. The position found there also indexes the parallel table of spellings, so an entry must
 * be added to both tables at the same place.
 */
#include "util/simple_encodings.hpp"

#include <algorithm>
#include <iterator>
#include <quarn/locale/util.hpp>

namespace quarn {
namespace locale {
namespace util {
namespace {

// Normalised names, sorted byte-wise for the binary search.
const char* const simple_encodings[] = {
    "cp1250",      "cp1251",      "cp1252",      "cp1253",      "cp1254",      "cp1255",
    "cp1256",      "cp1257",      "iso88591",    "iso885913",   "iso885915",   "iso88592",
    "iso88593",    "iso88594",    "iso88595",    "iso88596",    "iso88597",    "iso88598",
    "iso88599",    "koi8r",       "koi8u",       "usascii",     "windows1250", "windows1251",
    "windows1252", "windows1253", "windows1254", "windows1255", "windows1256", "windows1257",
};

// iconv's spelling of each, in the same order: a name such as "windows1252" is a simple
// encoding, but not every iconv knows it without its hyphen.
const char* const iconv_spellings[] = {
    "CP1250",       "CP1251",       "CP1252",       "CP1253",       "CP1254",
    "CP1255",       "CP1256",       "CP1257",       "ISO-8859-1",   "ISO-8859-13",
    "ISO-8859-15",  "ISO-8859-2",   "ISO-8859-3",   "ISO-8859-4",   "ISO-8859-5",
    "ISO-8859-6",   "ISO-8859-7",   "ISO-8859-8",   "ISO-8859-9",   "KOI8-R",
    "KOI8-U",       "US-ASCII",     "WINDOWS-1250", "WINDOWS-1251", "WINDOWS-1252",
    "WINDOWS-1253", "WINDOWS-1254", "WINDOWS-1255", "WINDOWS-1256", "WINDOWS-1257",
};
// This compares only the number of entries. Matching order, and the sorting of the first table,
// must be kept by hand.
static_assert(sizeof(iconv_spellings) == sizeof(simple_encodings), "one spelling per encoding");

const char* const* find_simple(const std::string& encoding) {
  const std::string name = normalize_encoding(encoding);
  const auto found = std::lower_bound(std::begin(simple_encodings), std::end(simple_encodings), name,
                                      [](const char* a, const std::string& b) { return a < b; });
  // lower_bound gives the first entry not less than the name, which need not be equal: "cp1258"
  // lands on "iso88591" and is refused here. The end is tested first because it must not be read.
  if (found == std::end(simple_encodings) || name != *found) return nullptr;
  return found;
}

}  // namespace

// Everything but ASCII letters and digits is dropped, so "ISO-8859-1" and "iso_8859_1" both become
// "iso88591".
std::string normalize_encoding(core::string_view encoding) {
  std::string result;
  result.reserve(encoding.size());
  for (const char c : encoding) {
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
      result += c;
    else if (c >= 'A' && c <= 'Z')
      result += static_cast<char>(c - 'A' + 'a');
  }
  return result;
}

// The list holds the normalised names, not iconv's spellings.
std::vector<std::string> get_simple_encodings() {
  return std::vector<std::string>(std::begin(simple_encodings), std::end(simple_encodings));
}

bool is_simple_encoding(const std::string& encoding) { return find_simple(encoding) != nullptr; }

const char* iconv_spelling(const std::string& encoding) {
  const char* const* found = find_simple(encoding);
  // The distance from the start of the first table is the index into the second: "koi8r" is at 19,
  // and so is "KOI8-R".
  return found == nullptr ? nullptr : iconv_spellings[found - std::begin(simple_encodings)];
}

}  // namespace util
}  // namespace locale
}  // namespace quarn
