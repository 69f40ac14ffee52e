// Where parsed values go: store() runs each option's semantic over its tokens into a
// variables_map; notify() checks required options and runs the notifiers.
//
//   variables_map vm;
//   store(parse_command_line(argc, argv, desc), vm);
//   store(parse_config_file<char>("app.conf", desc), vm);   // the command line wins
//   notify(vm);
//   if (vm.count("level")) use(vm["level"].as<int>());
#ifndef QUARN_PROGRAM_OPTIONS_VARIABLES_MAP_HPP
#define QUARN_PROGRAM_OPTIONS_VARIABLES_MAP_HPP

#include <quarn/any.hpp>
#include <quarn/program_options/option.hpp>
#include <quarn/program_options/visibility.hpp>
#include <quarn/shared_ptr.hpp>
#include <quarn/throw_exception.hpp>

#include <map>
#include <set>
#include <string>
#include <typeinfo>

namespace quarn {
namespace program_options {

class value_semantic;
class variables_map;

// Stores every option of options that this map does not hold yet (the first source of a
// non-composing option wins), then the defaults of the options not given. utf8 says the
// tokens are UTF-8 from a wide source.
QUARN_PROGRAM_OPTIONS_DECL void store(const basic_parsed_options<char>& options,
                                      variables_map& m, bool utf8 = false);
QUARN_PROGRAM_OPTIONS_DECL void store(const basic_parsed_options<wchar_t>& options,
                                      variables_map& m);
QUARN_PROGRAM_OPTIONS_DECL void notify(variables_map& m);

// What variable_value::as<T>() throws when the value is not a T: a quarn::bad_any_cast whose
// text names the type asked for and the type held, e.g.
//   quarn::program_options::variable_value::as<int>: the value has type std::string
class QUARN_PROGRAM_OPTIONS_DECL bad_value_cast : public bad_any_cast {
 public:
  // held is null when there is no value at all.
  bad_value_cast(const std::type_info& requested, const std::type_info* held);
  const char* what() const noexcept override;

 private:
  std::string m_message;
};

// The value of one option.
class QUARN_PROGRAM_OPTIONS_DECL variable_value {
 public:
  variable_value() = default;
  variable_value(const any& v, bool defaulted) : v(v), m_defaulted(defaulted) {}

  // The value as T; bad_value_cast (a quarn::bad_any_cast) when it holds something else or
  // nothing.
  template <class T>
  const T& as() const {
    if (const T* value = any_cast<T>(&v)) return *value;
    throw_wrapped(bad_value_cast(typeid(T), v.has_value() ? &v.type() : nullptr));
  }
  template <class T>
  T& as() {
    if (T* value = any_cast<T>(&v)) return *value;
    throw_wrapped(bad_value_cast(typeid(T), v.has_value() ? &v.type() : nullptr));
  }

  bool is_unset() const { return !v.has_value(); }
  // The value came from the option's default, not from a source.
  bool from_default() const { return m_defaulted; }
  const any& held_value() const { return v; }
  any& held_value() { return v; }

 private:
  friend void store(const basic_parsed_options<char>& options, variables_map& m, bool utf8);
  friend class variables_map;

  any v;
  bool m_defaulted = false;
  shared_ptr<const value_semantic> m_value_semantic;
};

// A chain of value sources: a lookup falls through to the next map where this one has no
// value, or only a default.
class QUARN_PROGRAM_OPTIONS_DECL abstract_variables_map {
 public:
  abstract_variables_map() = default;
  explicit abstract_variables_map(const abstract_variables_map* next) : m_next(next) {}
  virtual ~abstract_variables_map() = default;

  const variable_value& operator[](const std::string& name) const;
  void next(abstract_variables_map* next) { m_next = next; }

 private:
  virtual const variable_value& get(const std::string& name) const = 0;

  const abstract_variables_map* m_next = nullptr;
};

class QUARN_PROGRAM_OPTIONS_DECL variables_map : public abstract_variables_map,
                                                 public std::map<std::string, variable_value> {
 public:
  variables_map() = default;
  explicit variables_map(const abstract_variables_map* next) : abstract_variables_map(next) {}

  // Looks the name up without inserting anything; see abstract_variables_map.
  using abstract_variables_map::operator[];

  // Forgets every value, final and required name; the next map stays.
  void clear();
  void notify();

 private:
  const variable_value& get(const std::string& name) const override;

  friend void store(const basic_parsed_options<char>& options, variables_map& m, bool utf8);

  // Options already given by an earlier store(), which later ones leave alone.
  std::set<std::string> m_final;
  // Key -> display name of each required option.
  std::map<std::string, std::string> m_required;
};

}  // namespace program_options
}  // namespace quarn

#endif
