// xml_archive_exception: the archive_exception part carries the texts, the message is its own.
#include <quarn/archive/xml_archive_exception.hpp>

namespace quarn {
namespace archive {

// Passes both texts to the base under ex_unknown_derived, then writes the XML message from
// position 0.
xml_archive_exception::xml_archive_exception(exception_code c, const char* e1, const char* e2)
    : archive_exception(ex_unknown_derived, e1, e2) {
  switch (c) {
    case xml_parsing_error:
      append(0, "unrecognized XML syntax");
      break;
    case xml_tag_mismatch: {
      const unsigned int length = append(0, "XML start/end tag mismatch");
      // append returns the position where the next piece goes, so the calls chain: with e1 "count"
      // the message becomes "XML start/end tag mismatch - count".
      if (e1 != nullptr) append(append(length, " - "), e1);
      break;
    }
    case xml_tag_name_error:
      append(0, "Invalid XML tag name");
      break;
    default:
      append(0, "programming error");
      break;
  }
}

xml_archive_exception::xml_archive_exception(const xml_archive_exception& other) noexcept
    : archive_exception(other) {}

xml_archive_exception::~xml_archive_exception() noexcept = default;

}  // namespace archive
}  // namespace quarn
