// The fixed grammar of the documents the XML writers produce: the header, start tags with the
// writer's attributes, end tags, and the character content of leaf elements with its escapes.
// It reads one tag or one text at a time up to its delimiter, at most max_token_length
// characters, and matches it without recursion, so neither the stack nor the time a match
// takes grows faster than the text read.
#ifndef QUARN_ARCHIVE_BASIC_XML_GRAMMAR_HPP
#define QUARN_ARCHIVE_BASIC_XML_GRAMMAR_HPP

#include <quarn/archive/detail/stream_reader.hpp>
#include <quarn/serialization/visibility.hpp>

#include <cstddef>
#include <cstdint>
#include <string>

namespace quarn {
namespace archive {

template <class CharType>
class QUARN_SERIALIZATION_DECL basic_xml_grammar {
 public:
  using string_type = std::basic_string<CharType>;
  using reader_type = detail::stream_reader<CharType, std::char_traits<CharType>>;

  // A tag or a text longer than this is refused rather than buffered.
  static constexpr std::size_t max_token_length = std::size_t(64) << 20;

  // What the last tag or text parsed held. Only class_name is cleared before each start tag
  // and text_value before each text; the numbers keep their values until an attribute sets
  // them again.
  struct parsed_fields {
    string_type tag_name;
    string_type text_value;
    std::int16_t class_id = 0;
    std::uint32_t object_id = 0;
    std::uint32_t version = 0;
    bool tracking_level = false;
    string_type class_name;
  };

  enum rule { start_tag, end_tag, content, xml_declaration, document_type, root_tag };

  basic_xml_grammar() = default;

  // Reads the header: the XML declaration, the document type and the root start tag; throws
  // xml_archive_exception "unrecognized XML syntax" for anything else, and "invalid
  // signature" for a root tag that does not carry exactly the archive signature.
  void init(reader_type& is);
  // Reads the closing root tag.
  bool windup(reader_type& is);
  bool parse_start_tag(reader_type& is);
  bool parse_end_tag(reader_type& is);
  // The text up to the next '<', which stays in the input, with its escapes decoded.
  bool parse_string(reader_type& is, string_type& s);
  // Throws "input stream error" about `what`, showing the tag last read that did not match.
  [[noreturn]] void refuse(const reader_type& is, const char* what) const;

  parsed_fields rv;

 private:
  // Reads up to `delimiter` and matches `r` against the start of what was read.
  bool my_parse(reader_type& is, rule r, CharType delimiter);
  bool match(rule r);
  // How many characters of whitespace the buffer starts with.
  std::size_t leading_space() const noexcept;

  string_type buffer_;
};

}  // namespace archive
}  // namespace quarn

#endif
