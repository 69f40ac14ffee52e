/*
 * Turns the code stored in a dataflow exception into a readable message.
 */
#include <quarn/archive/iterators/dataflow_exception.hpp>

namespace quarn {
namespace archive {
namespace iterators {

dataflow_exception::~dataflow_exception() noexcept = default;

// The messages are string literals, so nothing is allocated, in keeping with noexcept, and the
// pointer outlives the exception.
const char* dataflow_exception::what() const noexcept {
  switch (code) {
    case df_invalid_6_bit_value:
      return "attempt to encode a value > 6 bits";
    case df_invalid_base64_character:
      return "attempt to decode a value not in base64 char set";
    case df_invalid_xml_escape_sequence:
      return "invalid xml escape_sequence";
    case df_comparison_not_permitted:
      return "cannot invoke iterator comparison now";
    case df_invalid_conversion:
      return "invalid multbyte/wide char conversion";
    // Covers codes without a case, so the result is never null.
    default:
      return "unknown exception code";
  }
}

}  // namespace iterators
}  // namespace archive
}  // namespace quarn
