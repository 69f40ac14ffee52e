// The errors particular to XML archives: syntax the reader does not recognise, an end tag
// that does not close the element expected, and an element name the writer refuses.
#ifndef QUARN_ARCHIVE_XML_ARCHIVE_EXCEPTION_HPP
#define QUARN_ARCHIVE_XML_ARCHIVE_EXCEPTION_HPP

#include <quarn/archive/archive_exception.hpp>

namespace quarn {
namespace archive {

class QUARN_SERIALIZATION_DECL xml_archive_exception : public virtual archive_exception {
 public:
  enum exception_code {
    xml_parsing_error,   // "unrecognized XML syntax"
    xml_tag_mismatch,    // "XML start/end tag mismatch", then " - " and the expected name
    xml_tag_name_error,  // "Invalid XML tag name"
  };
  explicit xml_archive_exception(exception_code c, const char* e1 = nullptr, const char* e2 = nullptr);
  xml_archive_exception(const xml_archive_exception& other) noexcept;
  ~xml_archive_exception() noexcept override;
};

}  // namespace archive
}  // namespace quarn

#endif
