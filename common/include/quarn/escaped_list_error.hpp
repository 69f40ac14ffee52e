// The error of split_unix for a bad escape sequence.
#ifndef QUARN_ESCAPED_LIST_ERROR_HPP
#define QUARN_ESCAPED_LIST_ERROR_HPP

#include <quarn/config/visibility.hpp>

#include <stdexcept>
#include <string>

namespace quarn {

class QUARN_SYMBOL_VISIBLE escaped_list_error : public std::runtime_error {
 public:
  explicit escaped_list_error(const std::string& what) : std::runtime_error(what) {}
};

}  // namespace quarn

#endif
