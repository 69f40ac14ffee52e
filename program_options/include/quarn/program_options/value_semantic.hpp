// How an option's argument tokens become a value: the value semantic of each option.
//
//   desc.add_options()
//     ("level,l", value<int>(&level)->default_value(3), "how hard to try")
//     ("include,I", value<std::vector<std::string>>()->composing(), "search path")
//     ("verbose,v", bool_switch(&verbose), "say more");
//
// value<T>() parses one token into T (strictly: "12abc", "", an out-of-range number or "-1"
// for an unsigned type are rejected with invalid_option_value); wvalue<T>() is the same for
// wide command lines. Application types are read with their input operator, which must consume
// the whole token.
#ifndef QUARN_PROGRAM_OPTIONS_VALUE_SEMANTIC_HPP
#define QUARN_PROGRAM_OPTIONS_VALUE_SEMANTIC_HPP

#include <quarn/any.hpp>
#include <quarn/function.hpp>
#include <quarn/program_options/errors.hpp>
#include <quarn/program_options/visibility.hpp>

#include <limits>
#include <string>
#include <typeinfo>
#include <vector>

namespace quarn {
namespace program_options {

namespace detail {
// The parameter name shown in help when a value has none of its own: "arg".
extern QUARN_PROGRAM_OPTIONS_DECL std::string arg;
}  // namespace detail

class QUARN_PROGRAM_OPTIONS_DECL value_semantic {
 public:
  // Parameter name shown in help.
  virtual std::string name() const = 0;
  virtual unsigned min_tokens() const = 0;
  // 0xFFFFFFFF means any number.
  virtual unsigned max_tokens() const = 0;
  // Values from several sources (command line, files) are combined, not the first one kept.
  virtual bool combines_sources() const = 0;
  virtual bool must_be_given() const = 0;
  // Parses tokens into value_store; utf8 says the tokens are UTF-8 from a wide source.
  virtual void parse(any& value_store, const std::vector<std::string>& new_tokens,
                     bool utf8) const = 0;
  // Stores the default value, if there is one, and says whether it did.
  virtual bool store_default(any& value_store) const = 0;
  virtual void notify(const any& value_store) const = 0;
  virtual ~value_semantic() = default;
};

// Converts the tokens to the character type that xparse works in.
template <class charT>
class value_semantic_codecvt_helper;

template <>
class QUARN_PROGRAM_OPTIONS_DECL value_semantic_codecvt_helper<char> : public value_semantic {
 public:
  void parse(any& value_store, const std::vector<std::string>& new_tokens,
             bool utf8) const override;

 protected:
  virtual void xparse(any& value_store, const std::vector<std::string>& new_tokens) const = 0;
};

template <>
class QUARN_PROGRAM_OPTIONS_DECL value_semantic_codecvt_helper<wchar_t> : public value_semantic {
 public:
  void parse(any& value_store, const std::vector<std::string>& new_tokens,
             bool utf8) const override;

 protected:
  virtual void xparse(any& value_store, const std::vector<std::wstring>& new_tokens) const = 0;
};

// Takes zero or one token and stores it as a std::string.
class QUARN_PROGRAM_OPTIONS_DECL untyped_value : public value_semantic_codecvt_helper<char> {
 public:
  explicit untyped_value(bool zero_tokens = false) : m_zero_tokens(zero_tokens) {}

  std::string name() const override;
  unsigned min_tokens() const override { return m_zero_tokens ? 0 : 1; }
  unsigned max_tokens() const override { return m_zero_tokens ? 0 : 1; }
  bool combines_sources() const override { return false; }
  bool must_be_given() const override { return false; }
  bool store_default(any&) const override { return false; }
  void notify(const any&) const override {}

 protected:
  void xparse(any& value_store, const std::vector<std::string>& new_tokens) const override;

 private:
  bool m_zero_tokens;
};

class QUARN_PROGRAM_OPTIONS_DECL typed_value_base {
 public:
  virtual const std::type_info& held_type() const = 0;
  virtual ~typed_value_base() = default;
};

// A value of type T read from tokens of charT. Built through value<T>() and the chained
// setters below; an option description takes ownership.
template <class T, class charT = char>
class QUARN_SYMBOL_VISIBLE typed_value : public value_semantic_codecvt_helper<charT>,
                                         public typed_value_base {
 public:
  // store_to, when not null, receives the final value in notify().
  explicit typed_value(T* store_to) : m_store_to(store_to) {}

  // The value used when the option is absent, shown in help as "arg (=text)".
  typed_value* default_value(const T& v);
  typed_value* default_value(const T& v, const std::string& text);
  // The value used when the option is given without a token.
  typed_value* implicit_value(const T& v);
  typed_value* implicit_value(const T& v, const std::string& text);
  // The parameter name shown in help instead of "arg".
  typed_value* value_name(const std::string& name);
  // Called with the final value by notify().
  typed_value* notifier(function<void(const T&)> f);
  // Values from the command line, files and the environment are combined (for vectors).
  typed_value* composing();
  // Takes any number of tokens.
  typed_value* multitoken();
  // Takes no token (for switches).
  typed_value* zero_tokens();
  // notify() fails when the option was not given.
  typed_value* required();

  std::string name() const override;
  unsigned min_tokens() const override;
  unsigned max_tokens() const override;
  bool combines_sources() const override { return m_composing; }
  bool must_be_given() const override { return m_required; }
  bool store_default(any& value_store) const override;
  // Copies the value to store_to and calls the notifier. A store holding something other
  // than a T (a value parsed for another type) raises validation_error, kind option_not_valid.
  void notify(const any& value_store) const override;
  const std::type_info& held_type() const override { return typeid(T); }

 protected:
  void xparse(any& value_store,
              const std::vector<std::basic_string<charT>>& new_tokens) const override;

 private:
  T* m_store_to;
  std::string m_value_name;
  any m_default_value;
  std::string m_default_value_as_text;
  any m_implicit_value;
  std::string m_implicit_value_as_text;
  bool m_composing = false;
  bool m_multitoken = false;
  bool m_zero_tokens = false;
  bool m_required = false;
  function<void(const T&)> m_notifier;
};

template <class T>
typed_value<T>* value() {
  return new typed_value<T>(nullptr);
}

template <class T>
typed_value<T>* value(T* v) {
  return new typed_value<T>(v);
}

template <class T>
typed_value<T, wchar_t>* wvalue() {
  return new typed_value<T, wchar_t>(nullptr);
}

template <class T>
typed_value<T, wchar_t>* wvalue(T* v) {
  return new typed_value<T, wchar_t>(v);
}

// An option without argument: true when given, false (shown as "0") otherwise.
QUARN_PROGRAM_OPTIONS_DECL typed_value<bool>* bool_switch();
QUARN_PROGRAM_OPTIONS_DECL typed_value<bool>* bool_switch(bool* v);

}  // namespace program_options
}  // namespace quarn

#include <quarn/program_options/detail/value_semantic.hpp>

#endif
