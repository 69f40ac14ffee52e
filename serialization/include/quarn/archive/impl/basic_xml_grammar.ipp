// Definitions of basic_xml_grammar, for the libraries that instantiate it.
#ifndef QUARN_ARCHIVE_IMPL_BASIC_XML_GRAMMAR_IPP
#define QUARN_ARCHIVE_IMPL_BASIC_XML_GRAMMAR_IPP

#include <quarn/archive/archive_exception.hpp>
#include <quarn/archive/basic_archive.hpp>
#include <quarn/archive/basic_xml_grammar.hpp>
#include <quarn/archive/detail/input_error.hpp>
#include <quarn/archive/detail/xml_matcher.hpp>
#include <quarn/archive/xml_archive_exception.hpp>

#include <cstring>

namespace quarn {
namespace archive {
namespace detail {

// The rules of the grammar over one buffered tag or text, filling the parsed fields.
template <class C, class Fields>
class xml_rules {
 public:
  using string_type = std::basic_string<C>;

  xml_rules(const string_type& text, Fields& rv) : m_(text.data(), text.data() + text.size()), rv_(rv) {}

  // STag = S? "<" Name (S Attribute)* S? ">"
  bool start_tag() {
    m_.space();
    if (!m_.literal("<") || !m_.name(&rv_.tag_name)) return false;
    for (;;) {
      const C* before = m_.position();
      if (!m_.space() || !attribute()) {
        m_.reset(before);
        break;
      }
    }
    m_.space();
    return m_.literal(">");
  }
  // ETag = S? "</" Name S? ">"
  bool end_tag() {
    m_.space();
    if (!m_.literal("</") || !m_.name(&rv_.tag_name)) return false;
    m_.space();
    return m_.literal(">");
  }
  // content = (Reference | CharData)*, all of the text before the next "<".
  bool content() {
    while (!m_.at_end()) {
      if (m_.next_is(C('&'))) {
        if (!m_.reference(rv_.text_value)) return false;
      } else {
        rv_.text_value.push_back(m_.take());
      }
    }
    return true;
  }
  // XMLDecl = S? "<?xml" S "version" Eq DQ "1.0" DQ (not "?" or ">")* S? "?>"
  bool xml_declaration() {
    m_.space();
    if (!m_.literal("<?xml") || !m_.space() || !m_.literal("version") || !m_.eq() || !m_.literal("\"1.0\"")) {
      return false;
    }
    while (!m_.at_end() && !m_.next_is(C('?')) && !m_.next_is(C('>'))) m_.take();
    m_.space();
    return m_.literal("?>");
  }
  // DocTypeDecl = S? "<!DOCTYPE" (not ">")* ">"
  bool document_type() {
    m_.space();
    if (!m_.literal("<!DOCTYPE")) return false;
    m_.take_until(C('>'), nullptr);
    return m_.literal(">");
  }
  // S? "<quarn_serialization" S (Signature S Version | Version S Signature) S? ">"
  bool root_tag() {
    m_.space();
    if (!m_.literal("<quarn_serialization") || !m_.space()) return false;
    const C* attributes = m_.position();
    if (!(signature() && m_.space() && version())) {
      m_.reset(attributes);
      if (!(version() && m_.space() && signature())) return false;
    }
    m_.space();
    return m_.literal(">");
  }

 private:
  // Attribute = ClassID | ObjectID | ClassName | Tracking | Version | Other
  bool attribute() {
    const C* start = m_.position();
    if (m_.literal("class_id")) {
      m_.name_chars();
      std::int16_t id = 0;
      if (m_.eq() && m_.quote() && m_.signed_number(id) && m_.quote()) {
        rv_.class_id = id;
        return true;
      }
      m_.reset(start);
    }
    if (m_.literal("object_id")) {
      m_.name_chars();
      std::uint32_t id = 0;
      if (m_.eq() && m_.quote() && m_.literal("_") && m_.number(id) && m_.quote()) {
        rv_.object_id = id;
        return true;
      }
      m_.reset(start);
    }
    if (m_.literal("class_name")) {
      string_type name;
      if (m_.eq() && m_.quote() && class_name_value(name)) {
        rv_.class_name = name;
        return true;
      }
      m_.reset(start);
    }
    if (m_.literal("tracking_level")) {
      std::uint32_t level = 0;
      if (m_.eq() && m_.quote() && m_.number(level) && m_.quote()) {
        rv_.tracking_level = level != 0;
        return true;
      }
      m_.reset(start);
    }
    if (version()) return true;
    return other_attribute();
  }
  // The characters of a class name up to the closing quote, with the escapes decoded.
  bool class_name_value(string_type& name) {
    while (!m_.at_end() && !m_.next_is(C('"'))) {
      if (!(m_.next_is(C('&')) && m_.reference(name))) name.push_back(m_.take());
    }
    return m_.quote();
  }
  // VersionAttribute = "version" Eq DQ decimal DQ
  bool version() {
    const C* start = m_.position();
    std::uint32_t v = 0;
    if (m_.literal("version") && m_.eq() && m_.quote() && m_.number(v) && m_.quote()) {
      rv_.version = v;
      return true;
    }
    m_.reset(start);
    return false;
  }
  // SignatureAttribute = "signature" Eq DQ Name DQ
  bool signature() {
    const C* start = m_.position();
    string_type name;
    if (m_.literal("signature") && m_.eq() && m_.quote() && m_.name(&name) && m_.quote()) {
      rv_.class_name = name;
      return true;
    }
    m_.reset(start);
    return false;
  }
  // Any other attribute is skipped: a name, "=", and a quoted value that ends at the first
  // quote, so that a quote in it cannot take in the attributes after it.
  bool other_attribute() {
    const C* start = m_.position();
    if (m_.name(nullptr) && m_.eq() && m_.quote()) {
      while (!m_.at_end() && !m_.next_is(C('"')) && !m_.next_is(C('<'))) m_.take();
      if (m_.quote()) return true;
    }
    m_.reset(start);
    return false;
  }

  xml_matcher<C> m_;
  Fields& rv_;
};

// What a rule reads, for the message when the input ends inside it.
template <class Rule>
const char* name_of(Rule r) noexcept {
  switch (r) {
    case Rule::start_tag:
      return "start tag";
    case Rule::end_tag:
      return "end tag";
    case Rule::content:
      return "element text";
    case Rule::xml_declaration:
      return "XML declaration";
    case Rule::document_type:
      return "document type";
    case Rule::root_tag:
      return "root tag";
  }
  return "XML";
}

}  // namespace detail

template <class CharType>
bool basic_xml_grammar<CharType>::match(rule r) {
  detail::xml_rules<CharType, parsed_fields> rules(buffer_, rv);
  switch (r) {
    case start_tag:
      return rules.start_tag();
    case end_tag:
      return rules.end_tag();
    case content:
      return rules.content();
    case xml_declaration:
      return rules.xml_declaration();
    case document_type:
      return rules.document_type();
    case root_tag:
      return rules.root_tag();
  }
  return false;
}

template <class CharType>
bool basic_xml_grammar<CharType>::my_parse(reader_type& is, rule r, CharType delimiter) {
  using traits = std::char_traits<CharType>;
  buffer_.clear();
  // Text ends before the "<" of the next tag, which stays in the input; a tag ends with its
  // delimiter.
  const bool keep_delimiter = r == content;
  const std::size_t start = is.consumed();
  for (;;) {
    const auto c = keep_delimiter ? is.peek() : is.take();
    if (traits::eq_int_type(c, traits::eof())) {
      detail::throw_input_ended(detail::place_of<CharType>(detail::name_of(r), start + leading_space()),
                                is.consumed());
    }
    const CharType ch = traits::to_char_type(c);
    if (keep_delimiter) {
      if (ch == delimiter) break;
      is.take();
    }
    if (buffer_.size() == max_token_length) throw xml_archive_exception(xml_archive_exception::xml_parsing_error);
    buffer_.push_back(ch);
    if (!keep_delimiter && ch == delimiter) break;
  }
  return match(r);
}

template <class CharType>
std::size_t basic_xml_grammar<CharType>::leading_space() const noexcept {
  detail::xml_matcher<CharType> m(buffer_.data(), buffer_.data() + buffer_.size());
  m.space();
  return static_cast<std::size_t>(m.position() - buffer_.data());
}

template <class CharType>
void basic_xml_grammar<CharType>::refuse(const reader_type& is, const char* what) const {
  const std::size_t space = leading_space();
  const std::size_t start = is.consumed() - buffer_.size() + space;
  detail::throw_input_refused(detail::place_of<CharType>(what, start), buffer_.data() + space,
                              buffer_.size() - space, nullptr);
}

template <class CharType>
void basic_xml_grammar<CharType>::init(reader_type& is) {
  if (!my_parse(is, xml_declaration, CharType('>')) || !my_parse(is, document_type, CharType('>')) ||
      !my_parse(is, root_tag, CharType('>'))) {
    throw xml_archive_exception(xml_archive_exception::xml_parsing_error);
  }
  const char* const signature = QUARN_ARCHIVE_SIGNATURE();
  const std::size_t length = std::strlen(signature);
  bool same = rv.class_name.size() == length;
  for (std::size_t i = 0; same && i < length; ++i) same = rv.class_name[i] == CharType(signature[i]);
  if (!same) throw archive_exception(archive_exception::ex_invalid_signature);
}

template <class CharType>
bool basic_xml_grammar<CharType>::windup(reader_type& is) {
  return my_parse(is, end_tag, CharType('>'));
}

template <class CharType>
bool basic_xml_grammar<CharType>::parse_start_tag(reader_type& is) {
  rv.class_name.clear();
  return my_parse(is, start_tag, CharType('>'));
}

template <class CharType>
bool basic_xml_grammar<CharType>::parse_end_tag(reader_type& is) {
  return my_parse(is, end_tag, CharType('>'));
}

template <class CharType>
bool basic_xml_grammar<CharType>::parse_string(reader_type& is, string_type& s) {
  rv.text_value.clear();
  if (!my_parse(is, content, CharType('<'))) return false;
  s = rv.text_value;
  return true;
}

}  // namespace archive
}  // namespace quarn

#endif
