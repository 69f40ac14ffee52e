// The name mapper that parse_environment uses for a prefix: with the prefix APP_, the variable
// APP_LOG_LEVEL names the option log_level, and a variable without the prefix names nothing
// (the empty string).
#ifndef QUARN_PROGRAM_OPTIONS_DETAIL_PREFIX_NAME_MAPPER_HPP
#define QUARN_PROGRAM_OPTIONS_DETAIL_PREFIX_NAME_MAPPER_HPP

#include <quarn/program_options/visibility.hpp>

#include <string>

namespace quarn {
namespace program_options {
namespace detail {

class QUARN_PROGRAM_OPTIONS_DECL prefix_name_mapper {
 public:
  explicit prefix_name_mapper(const std::string& prefix);

  // The rest of `name` after the prefix, ASCII letters in lower case; "" without the prefix.
  std::string operator()(const std::string& name) const;

 private:
  std::string prefix;
};

}  // namespace detail
}  // namespace program_options
}  // namespace quarn

#endif
