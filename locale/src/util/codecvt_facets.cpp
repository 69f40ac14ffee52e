// The codecvt facets over a simple encoding's tables and over any base_converter, and the
// functions that install them and the UTF-8 facet.
#include <memory>
#include <quarn/locale/encoding_errors.hpp>
#include <quarn/locale/generic_codecvt.hpp>
#include <quarn/locale/utf8_codecvt.hpp>
#include <quarn/locale/util.hpp>

#include "util/simple_converter.hpp"
#include "util/simple_encodings.hpp"

namespace quarn {
namespace locale {
namespace util {
namespace {

// Gives generic_codecvt the per-character steps of a one-byte encoding. The tables are filled at
// construction and only read afterwards, so the conversion state is empty.
template <class CharType>
class simple_codecvt : public generic_codecvt<CharType, simple_codecvt<CharType>> {
 public:
  struct conversion_state {};

  explicit simple_codecvt(const std::string& encoding, std::size_t refs = 0)
      : generic_codecvt<CharType, simple_codecvt<CharType>>(refs), tables_(encoding) {}

  static conversion_state initial_state(generic_codecvt_base::initial_convertion_state) { return {}; }
  static int max_encoding_length() { return 1; }

  // `begin` stays on a byte that the tables cannot decode.
  utf::code_point to_unicode(conversion_state&, const char*& begin, const char* end) const {
    if (begin == end) return utf::incomplete;
    const utf::code_point c = tables_.decode(static_cast<unsigned char>(*begin));
    if (c != utf::illegal) ++begin;
    return c;
  }

  // Returns the number of bytes written, which is 1, or utf::incomplete or utf::illegal.
  utf::code_point from_unicode(conversion_state&, utf::code_point c, char* begin,
                               const char* end) const {
    if (begin == end) return utf::incomplete;
    const std::uint32_t byte = tables_.encode(c);
    if (byte == utf::illegal) return utf::illegal;
    *begin = static_cast<char>(byte);
    return 1;
  }

 private:
  simple_tables tables_;
};

// ThreadSafe: the held converter may serve every call directly; otherwise each call works on
// a clone of its own, so that the facet may be shared by threads.
template <class CharType, bool ThreadSafe>
class code_converter : public generic_codecvt<CharType, code_converter<CharType, ThreadSafe>> {
 public:
  using conversion_state = std::unique_ptr<base_converter>;

  // The converter must not be null: its maximum length is read at once.
  explicit code_converter(std::unique_ptr<base_converter> converter, std::size_t refs = 0)
      : generic_codecvt<CharType, code_converter<CharType, ThreadSafe>>(refs),
        converter_(std::move(converter)),
        max_length_(converter_->max_char_length()) {}

  // The state is a null pointer when ThreadSafe, and otherwise a clone that is destroyed with the
  // state.
  conversion_state initial_state(generic_codecvt_base::initial_convertion_state) const {
    if (ThreadSafe) return nullptr;
    return conversion_state(converter_->clone_converter());
  }
  int max_encoding_length() const { return max_length_; }

  utf::code_point to_unicode(conversion_state& state, const char*& begin, const char* end) const {
    return use(state).decode_code_point(begin, end);
  }

  utf::code_point from_unicode(conversion_state& state, utf::code_point c, char* begin,
                               const char* end) const {
    return use(state).encode_code_point(c, begin, end);
  }

 private:
  // The state may be dereferenced only when ThreadSafe is false, as it is null otherwise.
  base_converter& use(conversion_state& state) const { return ThreadSafe ? *converter_ : *state; }

  // Must stay declared before max_length_, whose initialiser reads it: members are initialised in
  // declaration order, and the constructor's parameter has been moved from by then.
  std::unique_ptr<base_converter> converter_;
  int max_length_;
};

// Turns the converter's run-time flag into the template argument. The flag is read before the
// converter is moved into the facet, which the new locale then owns.
template <class CharType>
std::locale install_code_converter(const std::locale& base,
                                   std::unique_ptr<base_converter> converter) {
  if (converter->thread_safe_flag())
    return std::locale(base, new code_converter<CharType, true>(std::move(converter)));
  return std::locale(base, new code_converter<CharType, false>(std::move(converter)));
}

}  // namespace

std::locale create_utf8_codecvt(const std::locale& base, char_facet_t type) {
  switch (type) {
    case char_facet_t::narrow:
      return std::locale(base, new utf8_codecvt<char>());
    case char_facet_t::wide:
      return std::locale(base, new utf8_codecvt<wchar_t>());
    default:
      return base;
  }
}

// The encoding is checked before the type, so an unknown name throws even for a type that would
// only return `base`.
std::locale create_simple_codecvt(const std::locale& base, const std::string& encoding,
                                  char_facet_t type) {
  if (!is_simple_encoding(encoding))
    throw conv::invalid_charset_error("Invalid simple encoding " + encoding);
  switch (type) {
    case char_facet_t::narrow:
      return std::locale(base, new simple_codecvt<char>(encoding));
    case char_facet_t::wide:
      return std::locale(base, new simple_codecvt<wchar_t>(encoding));
    default:
      return base;
  }
}

std::locale create_codecvt(const std::locale& base, std::unique_ptr<base_converter> converter,
                           char_facet_t type) {
  // For other types the converter is simply destroyed with the parameter.
  if (type != char_facet_t::narrow && type != char_facet_t::wide) return base;
  // A null converter stands for plain ASCII. base_converter reports that it is not thread safe, so
  // it gets the facet that clones for each state.
  if (!converter) converter = std::make_unique<base_converter>();
  if (type == char_facet_t::narrow) return install_code_converter<char>(base, std::move(converter));
  return install_code_converter<wchar_t>(base, std::move(converter));
}

}  // namespace util
}  // namespace locale
}  // namespace quarn
