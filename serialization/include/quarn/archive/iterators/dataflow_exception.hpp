// Thrown by the character transformations of the archives (base64, XML escapes, wide-character
// conversion) when their input cannot be transformed.
#ifndef QUARN_ARCHIVE_ITERATORS_DATAFLOW_EXCEPTION_HPP
#define QUARN_ARCHIVE_ITERATORS_DATAFLOW_EXCEPTION_HPP

#include <quarn/serialization/visibility.hpp>

#include <exception>

namespace quarn {
namespace archive {
namespace iterators {

class QUARN_SERIALIZATION_DECL dataflow_exception : public std::exception {
 public:
  enum exception_code {
    df_invalid_6_bit_value,
    df_invalid_base64_character,
    df_invalid_xml_escape_sequence,
    df_comparison_not_permitted,
    df_invalid_conversion,
  };

  int code;

  explicit dataflow_exception(int c) noexcept : code(c) {}
  ~dataflow_exception() noexcept override;
  const char* what() const noexcept override;
};

}  // namespace iterators
}  // namespace archive
}  // namespace quarn

#endif
