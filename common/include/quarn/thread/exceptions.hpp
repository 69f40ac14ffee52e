// Exceptions of the threading primitives. Each carries a code of the generic category and
// reads like a system_error: "text: message [generic:value]".
#ifndef QUARN_THREAD_EXCEPTIONS_HPP
#define QUARN_THREAD_EXCEPTIONS_HPP

#include <quarn/system/system_error.hpp>

namespace quarn {

class QUARN_SYMBOL_VISIBLE thread_exception : public system::system_error {
 public:
  thread_exception(int value, const char* text)
      : system::system_error(value, system::generic_category(), text) {}
  thread_exception(int value, const std::string& text)
      : system::system_error(value, system::generic_category(), text) {}
};

class QUARN_SYMBOL_VISIBLE lock_error : public thread_exception {
 public:
  using thread_exception::thread_exception;
};

class QUARN_SYMBOL_VISIBLE thread_resource_error : public thread_exception {
 public:
  using thread_exception::thread_exception;
};

class QUARN_SYMBOL_VISIBLE condition_error : public system::system_error {
 public:
  condition_error(int value, const char* text)
      : system::system_error(value, system::generic_category(), text) {}
  condition_error(int value, const std::string& text)
      : system::system_error(value, system::generic_category(), text) {}
};

// Thrown by value at an interruption point of an interrupted thread; deliberately not derived
// from std::exception so that catch (std::exception&) does not swallow it.
class QUARN_SYMBOL_VISIBLE thread_interrupted {};

}  // namespace quarn

#endif
