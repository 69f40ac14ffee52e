// The exception for operating-system failures: "prefix: message [category:value]".
#ifndef QUARN_SYSTEM_SYSTEM_ERROR_HPP
#define QUARN_SYSTEM_SYSTEM_ERROR_HPP

#include <quarn/system/error_code.hpp>

#include <stdexcept>
#include <string>

namespace quarn {
namespace system {

// what() is composed once, in the constructor: the prefix, ": ", then the code's full_text().
class QUARN_SYMBOL_VISIBLE system_error : public std::runtime_error {
 public:
  // The base is initialised before code_, so the text is composed from the parameter and not from
  // the member.
  explicit system_error(const error_code& code) : std::runtime_error(code.full_text()), code_(code) {}
  system_error(const error_code& code, const char* prefix)
      : std::runtime_error(compose(prefix, code)), code_(code) {}
  system_error(const error_code& code, const std::string& prefix)
      : std::runtime_error(compose(prefix.c_str(), code)), code_(code) {}
  // These overloads build a code without a source location, so what() ends after "category:value"
  // and its bracket.
  system_error(int value, const error_category& category)
      : system_error(error_code(value, category)) {}
  system_error(int value, const error_category& category, const char* prefix)
      : system_error(error_code(value, category), prefix) {}
  system_error(int value, const error_category& category, const std::string& prefix)
      : system_error(error_code(value, category), prefix) {}

  const error_code& code() const noexcept { return code_; }

 private:
  // The prefix must not be null. An empty one still leaves the leading ": ", and a std::string
  // prefix arrives through c_str(), so it ends at its first null character.
  static std::string compose(const char* prefix, const error_code& code) {
    std::string text = prefix;
    text += ": ";
    text += code.full_text();
    return text;
  }

  // The copy still points to its category and any location, which must outlive the exception.
  error_code code_;
};

}  // namespace system
}  // namespace quarn

#endif
